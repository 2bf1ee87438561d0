// Where the LMF reader takes its data from: a memory stream is read in place from its
// position, any other stream (a file loaded by name too) through a window that slides along
// it. All must give the same items, the same failures and leave the stream at its end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/CLMData.LMFReader.h"
#include "platform/Classes.h"
#include "platform/Win32.h"
#include "tests/document/LMFReadSupport.h"

using namespace lectara;
using namespace lectara::lmftest;
using namespace std::string_literals;

namespace {

struct TSourceCase {
  const char* Name;
  TBytes Data;
  bool Ok;
  const char* Items;
};

TBytes Concat(const TBytes& a, const TBytes& b) {
  TBytes out = a;
  Append(out, b);
  return out;
}

// A -180 record whose block length runs past the data.
TBytes BlockPastTheData() {
  TBytes b = Bytes("-180 2 0 2 0\r\nblock\r\n");
  TBytes line;
  AppendLE32(line, 1000);
  Append(line, "0 1 0 0 0 0\r\nx\r\n");
  AppendBlock(b, line);
  return b;
}

std::vector<TSourceCase> SourceCases() {
  // Version 1.0 records (no options field), as the block item's record is written.
  const TBytes text = Bytes("0 2 0 0 0\r\nab\r\ncd\r\n");
  return {
      {"empty", {}, true, ""},
      {"8-bit and raw UTF-16 lines",
       Bytes("-8 1 3 1\r\n0 1 0 0 0 0\r\nab\r\n1 1 -1 8 0 0\r\nH\0i\0\x29\x20"s), true,
       "0/0/0:ab | 1/0/9:Hi"},
      {"UTF-16 as hex", Bytes("-8 1 3 1\r\n1 1 0 8 3 0\r\n48006900\r\n"), true, "1/0/8:Hi"},
      {"cut inside a record", Bytes("-8 1 3 1\r\n0 1 0 0 0 0\r\nab\r\n0 3 0 0 0 0\r\ncd\r\n"),
       false, "0/0/0:ab | 0/0/0:cd"},
      {"bad hex", Bytes("-8 1 3 1\r\n1 1 0 8 3 0\r\n48G0\r\n"), false, ""},
      {"a sub-document block", Concat(text, BlockRecord(Bytes("0 1 0 0 0\r\ninner\r\n"))), true,
       "0/0/0:ab | 0/0/0:cd | -180/0/0:block"},
      {"a sub-document block past the data", Concat(text, BlockPastTheData()), false,
       "0/0/0:ab | 0/0/0:cd"},
  };
}

// Bytes in front of the data that the reader must not see.
const TBytes Prefix = Bytes("PREFIX\r\n0 1 0 0 0 0\r\n");

class LMFReadSources : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestItems();
    TFontInfos& styles = Sheet.GetTextStyles();
    for (int i = 0; i < styles.Count(); ++i) styles.Items(i)->SetUnicode(false);
    Sheet.GetTextStyles().Items(1)->SetUnicode(true);
  }
  bool Load(TStream& stream) {
    TColor color = clNone;
    return Doc.LoadLMFFromStream(stream, color, nullptr, nullptr, nullptr, nullptr);
  }
  // The sub-document of the block item, when the document has one.
  std::string SubDump() {
    for (int i = 0; i < Doc.GetItemCount(); ++i)
      if (auto* block = dynamic_cast<TTestBlockItem*>(Doc.GetItem(i)); block && block->Sub)
        return Dump(*block->Sub);
    return "";
  }

  TLMStyle Sheet{nullptr};
  TTestLMFRoot Doc{&Sheet};
};

TEST_F(LMFReadSources, MemoryInPlaceAndFileReadGiveTheSameDocument) {
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"lms", 0, name), 0u);
  for (const TSourceCase& c : SourceCases()) {
    SCOPED_TRACE(c.Name);
    const TBytes all = Concat(Prefix, c.Data);

    // A memory stream positioned after the prefix.
    TMemoryStream memory;
    memory.WriteBuffer(all.data(), static_cast<int64_t>(all.size()));
    memory.SetPosition(static_cast<int64_t>(Prefix.size()));
    EXPECT_EQ(Load(memory), c.Ok);
    EXPECT_EQ(Dump(Doc), c.Items);
    const std::string memorySub = SubDump();
    EXPECT_EQ(memory.GetPosition(), memory.GetSize()) << "the stream is read to its end";

    // A file stream positioned the same way: read into a block of the size that remains.
    {
      TFileStream file(name, fmCreate);
      file.WriteBuffer(all.data(), static_cast<int64_t>(all.size()));
    }
    TFileStream file(name, fmOpenRead | fmShareDenyWrite);
    file.SetPosition(static_cast<int64_t>(Prefix.size()));
    EXPECT_EQ(Load(file), c.Ok);
    EXPECT_EQ(Dump(Doc), c.Items);
    EXPECT_EQ(SubDump(), memorySub);
    EXPECT_EQ(file.GetPosition(), file.GetSize());
  }
  // Loaded by name, without the prefix.
  for (const TSourceCase& c : SourceCases()) {
    SCOPED_TRACE(std::string("by name: ") + c.Name);
    {
      TFileStream file(name, fmCreate);
      file.WriteBuffer(c.Data.data(), static_cast<int64_t>(c.Data.size()));
    }
    TColor color = clNone;
    EXPECT_EQ(Doc.LoadLMF(name, color, nullptr, nullptr), c.Ok);
    EXPECT_EQ(Dump(Doc), c.Items);
  }
  ::DeleteFileW(name);
}

// A file that another program writes is not loaded: it may change under the reader.
TEST_F(LMFReadSources, AFileBeingWrittenIsNotLoaded) {
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"lms", 0, name), 0u);
  const std::string text = "0 2 0 0 0\r\nab\r\ncd\r\n";
  {
    TFileStream file(name, fmCreate);
    file.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
  TColor color = clNone;
  {
    TFileStream writer(name, fmOpenReadWrite | fmShareDenyNone);
    EXPECT_FALSE(Doc.LoadLMF(name, color, nullptr, nullptr));
  }
  EXPECT_TRUE(Doc.LoadLMF(name, color, nullptr, nullptr));
  EXPECT_EQ(Dump(Doc), "0/0/0:ab | 0/0/0:cd");
  ::DeleteFileW(name);
}

// An item that reads lines as views gets its last line where the reader holds it (in a memory
// stream: inside the stream's own bytes), and its other lines as strings.
TEST_F(LMFReadSources, AnItemReadsItsLastLineWhereItLies) {
  const TBytes data = BlockRecord(Bytes("0 1 0 0 0\r\ninner\r\n"));
  TMemoryStream memory;
  memory.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
  memory.SetPosition(0);
  ASSERT_TRUE(Load(memory));
  ASSERT_EQ(Doc.GetItemCount(), 1);
  auto* block = dynamic_cast<TTestBlockItem*>(Doc.GetItem(0));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->LinesAsStrings, std::vector<int32_t>{0});
  EXPECT_EQ(block->LinesAsViews, std::vector<int32_t>{1});
  const char* begin = static_cast<const char*>(memory.Memory());
  EXPECT_TRUE(block->ViewedData >= begin && block->ViewedData < begin + memory.GetSize())
      << "the line was copied";
  EXPECT_EQ(SubDump(), "0/0/0:inner");
}

TEST(TPointerStream, ReadsTheBytesWhereTheyLieAndRefusesChanges) {
  const char bytes[] = "abcdef";
  TPointerStream stream(bytes, 6);
  EXPECT_EQ(stream.GetSize(), 6);
  EXPECT_EQ(stream.Memory(), static_cast<const void*>(bytes));
  char buffer[8] = {};
  stream.SetPosition(4);
  EXPECT_EQ(stream.Read(buffer, 8), 2);
  EXPECT_EQ(std::string(buffer, 2), "ef");
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_THROW(stream.ReadBuffer(buffer, 1), EReadError);
  stream.SetPosition(0);
  EXPECT_EQ(stream.Write("x", 1), 0);
  EXPECT_THROW(stream.WriteBuffer("x", 1), EWriteError);
  EXPECT_THROW(stream.SetSize(2), EStreamError);
  EXPECT_EQ(std::string(bytes), "abcdef");
  EXPECT_EQ(TPointerStream(nullptr, 5).GetSize(), 0) << "no bytes, no size";
  EXPECT_EQ(TPointerStream(bytes, -3).GetSize(), 0);
}

TEST_F(LMFReadSources, SubDocumentBlocksFromMemoryAndFromFiles) {
  wchar_t dir[MAX_PATH], name[MAX_PATH];
  ASSERT_GT(::GetTempPathW(MAX_PATH, dir), 0u);
  ASSERT_NE(::GetTempFileNameW(dir, L"lms", 0, name), 0u);
  const TBytes inner = Bytes("0 1 0 0 0\r\ninner\r\n");
  TBytes whole, cut;
  AppendBlock(whole, inner);
  cut = whole;
  cut.resize(cut.size() - 3);
  const struct {
    const char* Name;
    TBytes Data;
    bool Ok;
  } cases[] = {{"a whole block", whole, true}, {"a length past the data", cut, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    for (const bool fromFile : {false, true}) {
      SCOPED_TRACE(fromFile ? "file" : "memory");
      std::unique_ptr<TStream> stream;
      if (fromFile) {
        {
          TFileStream file(name, fmCreate);
          file.WriteBuffer(c.Data.data(), static_cast<int64_t>(c.Data.size()));
        }
        stream = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyWrite);
      } else {
        auto memory = std::make_unique<TMemoryStream>();
        memory->WriteBuffer(c.Data.data(), static_cast<int64_t>(c.Data.size()));
        memory->SetPosition(0);
        stream = std::move(memory);
      }
      TTestSubDoc sub(&Doc);
      if (c.Ok) {
        ASSERT_NO_THROW(sub.LoadLMFSubDocBlock(*stream));
        EXPECT_EQ(stream->GetPosition(), stream->GetSize());
        stream.reset();  // the items keep their own text
        EXPECT_EQ(Dump(sub), "0/0/0:inner");
      } else {
        EXPECT_THROW(sub.LoadLMFSubDocBlock(*stream), EReadError);
        EXPECT_EQ(sub.GetItemCount(), 0);
      }
      EXPECT_FALSE(sub.State.Contains(lmstLoadingAsSubDoc));
    }
  }
  ::DeleteFileW(name);
}

}  // namespace

// The writers' save buffer: held whole in front of the engine's memory stream, passed on in
// front of a file, never stacked on another buffer; positions and seeks as in its target.
#include <gtest/gtest.h>

#include <string>

#include "foundation/LMClasses.h"
#include "platform/SysUtils.h"
#include "platform/Win32.h"
#include "writers/LMSaveBuffer.h"

using namespace lectara;

namespace {

// Bytes that differ from block to block, so that a block out of place shows.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7 + i / 65536) % 26);
  return s;
}

std::string Contents(TCustomMemoryStream& s) {
  return std::string(static_cast<const char*>(s.Memory()), static_cast<size_t>(s.GetSize()));
}

std::string FileContents(const std::wstring& name) {
  TFileStream f(name, fmOpenRead | fmShareDenyWrite);
  std::string s(static_cast<size_t>(f.GetSize()), '\0');
  if (!s.empty()) f.ReadBuffer(s.data(), static_cast<int64_t>(s.size()));
  return s;
}

// Writes Text in pieces of Piece bytes.
void WriteInPieces(TStream& s, const std::string& Text, size_t Piece) {
  for (size_t at = 0; at < Text.size(); at += Piece)
    s.WriteBuffer(Text.data() + at, static_cast<int64_t>(std::min(Piece, Text.size() - at)));
}

TEST(SaveBuffer, IntoTheMemoryStreamEverythingIsHeldUntilCommit) {
  // Across several held blocks (64 KB doubling to 4 MB), in small and in large writes.
  for (const size_t piece : {size_t{13}, size_t{3'000'000}}) {
    const std::string text = Pattern(9'000'000);
    TLMMemoryStream target;
    target.WriteBuffer("head", 4);
    {
      TLMSaveOutput output(target);
      WriteInPieces(output.Stream(), text, piece);
      EXPECT_EQ(target.GetSize(), 4) << "nothing reaches the target before the commit";
      EXPECT_EQ(output.Stream().GetPosition(), 4 + static_cast<int64_t>(text.size()));
      output.Commit();
    }
    EXPECT_EQ(target.GetPosition(), target.GetSize());
    EXPECT_TRUE(Contents(target) == "head" + text) << piece;
  }
}

TEST(SaveBuffer, HeldBytesCanBeReadAndOverwrittenAfterASeek) {
  TLMMemoryStream target;
  {
    TLMSaveOutput output(target);
    TStream& s = output.Stream();
    s.WriteBuffer("0123456789", 10);
    s.Seek(2, TSeekOrigin::soBeginning);
    char two[2];
    s.ReadBuffer(two, 2);
    EXPECT_EQ(std::string(two, 2), "23");
    s.WriteBuffer("xy", 2);
    s.Seek(3, TSeekOrigin::soEnd);  // a gap reads as zeros
    s.WriteBuffer("z", 1);
  }  // not committed: a failed save keeps what it wrote
  EXPECT_EQ(Contents(target), std::string("0123xy6789\0\0\0z", 14));
}

TEST(SaveBuffer, InFrontOfAFileTheBytesArePassedOnABlockAtATime) {
  wchar_t folder[MAX_PATH];
  ::GetTempPathW(MAX_PATH, folder);
  const std::wstring name = std::wstring(folder) + L"lectara-save-buffer.bin";
  const std::string text = Pattern(200'000);
  {
    TFileStream file(name, fmCreate);
    TLMSaveOutput output(file);
    TStream& s = output.Stream();
    WriteInPieces(s, text, 1000);
    // At most one block (64 KB) waits; the rest is in the file already.
    EXPECT_GE(file.GetSize(), static_cast<int64_t>(text.size()) - 65536);
    EXPECT_LT(file.GetSize(), static_cast<int64_t>(text.size()));
    // A seek hands everything over first and then moves the file's position.
    EXPECT_EQ(s.Seek(5, TSeekOrigin::soBeginning), 5);
    s.WriteBuffer("XYZ", 3);
    EXPECT_EQ(s.Seek(0, TSeekOrigin::soEnd), static_cast<int64_t>(text.size()));
    s.WriteBuffer("end", 3);
    output.Commit();
  }
  std::string expected = text + "end";
  expected.replace(5, 3, "XYZ");
  EXPECT_TRUE(FileContents(name) == expected);
  ::DeleteFileW(name.c_str());
}

TEST(SaveBuffer, ANestedCallWritesIntoTheOuterBuffer) {
  TLMMemoryStream target;
  TLMSaveOutput outer(target);
  TLMSaveOutput inner(outer.Stream());
  EXPECT_EQ(&inner.Stream(), &outer.Stream());
  // Any other stream (a counting or filtering one) is written as it is.
  TMemoryStream other;
  TLMSaveOutput plain(other);
  EXPECT_EQ(&plain.Stream(), &other);
}

}  // namespace

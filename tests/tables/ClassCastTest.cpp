// The cast by class reference answers as dynamic_cast does for every item kind the layers up
// to tables register and for the documents items lie in.
#include <gtest/gtest.h>

#include <memory>

#include "document/LMItem.Control.h"
#include "document/LMSeqItem.h"
#include "layout/CLMFData.h"
#include "printing/LMNote.h"
#include "TableTestHelpers.h"
#include "platform/ClassCast.h"

namespace lectara::tabletest {
namespace {

template <class T>
void ExpectSameCast(TCustomLMItemInfo* item, int32_t styleNo, const char* target) {
  EXPECT_EQ(ClassCast<T>(item), dynamic_cast<T*>(item))
      << "style " << styleNo << " (" << item->ClassName() << ") as " << target;
  const TCustomLMItemInfo* constant = item;
  EXPECT_EQ(ClassCast<T>(constant), dynamic_cast<const T*>(constant));
}

TEST(ClassCast, AnswersAsDynamicCastForEveryRegisteredItemKind) {
  TMainDoc main;
  int kinds = 0;
  for (int32_t styleNo = -300; styleNo <= 0; ++styleNo) {
    std::unique_ptr<TCustomLMItemInfo> item = CreateItemByStyleNo(styleNo, &main.Doc);
    if (!item) continue;
    ++kinds;
    ExpectSameCast<TLMSeqItemInfo>(item.get(), styleNo, "sequence");
    ExpectSameCast<TCustomLMNoteItemInfo>(item.get(), styleNo, "note");
    ExpectSameCast<TLMControlItemInfo>(item.get(), styleNo, "control");
    ExpectSameCast<TLMNonTextItemInfo>(item.get(), styleNo, "non-text");
    ExpectSameCast<TLMRectItemInfo>(item.get(), styleNo, "rectangle");
    ExpectSameCast<TLMTableItemInfo>(item.get(), styleNo, "table");
    ExpectSameCast<TLMTextItemInfo>(item.get(), styleNo, "text");
  }
  // Text, breaks, pictures, bullets, controls, markers, labels, sequences, fields, notes,
  // text boxes and tables at least.
  EXPECT_GE(kinds, 15);
  EXPECT_EQ(ClassCast<TLMSeqItemInfo>(static_cast<TCustomLMItemInfo*>(nullptr)), nullptr);
}

TEST(ClassCast, AnswersAsDynamicCastForDocuments) {
  TMainDoc main;
  TLMTableItemInfo* table = AddTable(main.Doc, 1, 1);
  TPersistent* documents[] = {&main.Doc, table->GetCells(0, 0), table, &main.Sheet};
  for (TPersistent* d : documents) {
    EXPECT_EQ(ClassCast<TCustomLMData>(d), dynamic_cast<TCustomLMData*>(d)) << d->ClassName();
    EXPECT_EQ(ClassCast<TCustomLMFormattedData>(d), dynamic_cast<TCustomLMFormattedData*>(d))
        << d->ClassName();
  }
  EXPECT_NE(ClassCast<TCustomLMData>(static_cast<TPersistent*>(table->GetCells(0, 0))), nullptr);
}

}  // namespace
}  // namespace lectara::tabletest

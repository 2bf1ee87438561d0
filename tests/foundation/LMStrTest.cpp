// The engine's messages: texts, format arguments, exception classes; display-name tables.
#include <gtest/gtest.h>

#include <typeinfo>

#include "foundation/LMStr.h"

namespace lectara {
namespace {

TEST(LMStrTest, MessagesFillTheirArguments) {
  EXPECT_EQ(LMMessage(TLMMessage::InvalidCheckpointIndex, {7}), L"Invalid checkpoint index - 7");
  EXPECT_EQ(LMMessage(TLMMessage::InvalidPropertyValue, {L"ModifiedProps"}),
            L"Invalid value of property ModifiedProps");
  // A narrow string is accepted as an argument too and comes out as wide text, just like the wide
  // one above.
  EXPECT_EQ(LMMessage(TLMMessage::InvalidPropertyValue, {"ValidTextProps"}),
            L"Invalid value of property ValidTextProps");
  EXPECT_EQ(LMMessage(TLMMessage::UnicodeOperation), L"Can't perform Unicode operation");
  // A message that needs an argument and gets the wrong kind is a conversion error.
  EXPECT_THROW(LMMessage(TLMMessage::InvalidCheckpointIndex, {L"seven"}), EConvertError);
}

TEST(LMStrTest, EveryMessageIsRaisedAsItsOwnClass) {
  int withPlaceholder = 0;
  // The loop casts each number to the enumeration, which needs the messages to be numbered from 0
  // without gaps.
  for (int i = 0; i < LMMessageCount; ++i) {
    const auto msg = static_cast<TLMMessage>(i);
    const std::wstring_view text = LMMessageText(msg);
    EXPECT_FALSE(text.empty());
    const bool hasArg = text.find(L'%') != std::wstring_view::npos;
    withPlaceholder += hasArg;
    try {
      // This message formats a number, so text would raise the conversion error in place of the
      // message's own class. The others get a text, which those without a placeholder ignore.
      if (msg == TLMMessage::InvalidCheckpointIndex)
        RaiseLMError(msg, {3});
      else
        RaiseLMError(msg, {L"x"});
    } catch (const Exception& e) {
      // A filled placeholder makes the message differ from its raw text, so just the plain ones
      // are compared literally.
      if (!hasArg) {
        EXPECT_EQ(e.Message(), text);
      }
      // The typeid of a reference gives the class actually thrown, so a derived class would not
      // pass for its base, as it would in a catch clause.
      const std::type_info& raised = typeid(e);
      switch (msg) {
        case TLMMessage::UndoError:
        case TLMMessage::NegativeValue:
          EXPECT_EQ(raised, typeid(Exception)) << i;
          break;
        case TLMMessage::SubDocRead:
          EXPECT_EQ(raised, typeid(EReadError)) << i;
          break;
        default:
          EXPECT_EQ(raised, typeid(ELumetraError)) << i;
      }
    }
  }
  // The two are the checkpoint index and the property value. A new message, with or without an
  // argument, means updating these counts.
  EXPECT_EQ(withPlaceholder, 2);
  EXPECT_EQ(LMMessageCount, 35);
  EXPECT_EQ(LMMessageText(TLMMessage::ParameterNil), L"Parameter can't be NIL");
  EXPECT_EQ(LMMessageText(TLMMessage::DocXImageSave), L"Error while saving image to DocX");
}

TEST(LMStrTest, DisplayNameTables) {
  // The tables are indexed from 0.
  EXPECT_STREQ(LMListTypeNames[6], L"i,ii,iii");  // the seventh list type
  EXPECT_STREQ(LMListTypeNames[0], L"bullet");
  EXPECT_STREQ(LMListTypeNames[9], L"unicode bullet");
  EXPECT_STREQ(LMTabAlignNames[0], L"left");
  EXPECT_STREQ(LMTabAlignNames[2], L"center");
}

}  // namespace
}  // namespace lectara

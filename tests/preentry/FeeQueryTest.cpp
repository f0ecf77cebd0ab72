#include <gtest/gtest.h>

#include <string>

#include "net/LoginSession.h"
#include "net/ResultCodes.h"
#include "preentry/FeeQuery.h"
#include "tests/net/TransactionTestSupport.h"
#include "tests/support/GbkText.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

TEST(FeeQuery, TheAnswerGivesTheFeeAndTheDetailOfItsSecondLine) {
    const struct {
        const char* what;
        std::string answer;
        std::optional<std::int64_t> hundredths;
        std::string detail;
        std::string message;
    } cases[] = {
        {"fee and detail", G("16.00\n首重1000克12.00元<BR>续重每1000克2.00元<BR>计费重量2500克\r\n"), 1600,
         "首重1000克12.00元\r\n续重每1000克2.00元\r\n计费重量2500克", ""},
        {"a fee alone", "440\n", 44000, "", ""},
        {"a fee without a line feed", "7.5", 750, "", ""},
        {"only the last line feed is cut", G("1\n甲\n乙\n"), 100, "甲\n乙", ""},
        {"no results", "0\n", std::nullopt, "", ResultCodeText(0)},
        {"a refusal", "-15\n", std::nullopt, "", ResultCodeText(-15)},
        {"no number", "abc\n", std::nullopt, "", ResultCodeText(0)},
        {"a number beyond any fee", "1e308\n", std::nullopt, "", ResultCodeText(0)},
        {"more cents than a fee holds", "99999999999\n", std::nullopt, "", ResultCodeText(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const FeeReply reply = ReadFeeReply(c.answer);
        EXPECT_EQ(reply.hundredths, c.hundredths);
        EXPECT_EQ(Utf16ToUtf8(reply.detail), c.detail);
        EXPECT_EQ(reply.message, c.message);
    }
}

TEST(FeeQuery, TheRequestChecksKindAndDestinationFirst) {
    KindList kinds;
    kinds.Append("GNTK", G("国内特快专递"));
    ServerAddress server("127.0.0.1", 1);
    const SessionValues session = test::TestSession();
    const TransactionContext context = test::TestContext(server, session);

    std::u16string kind = u" 国内特快专递 ", destination = u"广东";
    const FeeQueryRequest request = BuildFeeQueryRequest(context, kinds, kind, destination, 2.5, 1);
    ASSERT_TRUE(request.body) << request.message;
    EXPECT_EQ(kind, u"国内特快专递");
    EXPECT_NE(request.body->find("<OP>3</OP><ID>1</ID><NUMBER>2500</NUMBER>"), std::string::npos);
    EXPECT_NE(request.body->find("<DATA>" + G("广东") + "\nGNTK\n\x07</DATA>"), std::string::npos);

    const struct {
        std::u16string kind, destination;
        std::string message;
    } refused[] = {
        {u"国际小包", u"广东", kUnknownKindMessage},
        {u"一二三四五六七八", u"广东", "[快递类别]长度不得超过 15 字符。"},
        {u"国内特快专递", u"", "[目的地]不得短于 1 字符。"},
    };
    for (auto c : refused) {
        const FeeQueryRequest no = BuildFeeQueryRequest(context, kinds, c.kind, c.destination, 2.5, 1);
        EXPECT_FALSE(no.body);
        EXPECT_EQ(no.message, c.message);
    }
}

}  // namespace
}  // namespace tallux

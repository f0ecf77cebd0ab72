// The client's operation 7 reader against a real tallux-server with demo data.

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "net/LoginSession.h"
#include "net/ServerRecordFetch.h"
#include "tests/integration/DemoServerSuite.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

class ServerRecordIntegrationTest : public test::DemoServerSuite<ServerRecordIntegrationTest> {
protected:
    void LogIn(const std::u16string& account, const std::u16string& password) {
        LoginOutcome outcome = Login(address, "8001", account, password, std::time(nullptr), session, {3000, 5000});
        ASSERT_EQ(outcome.status, LoginStatus::LoggedIn) << outcome.message;
    }
    TransactionContext Context() {
        return TransactionContext{address, session, "8001", kDefaultLocaleId, MonotonicTick, {3000, 5000}};
    }

    ServerAddress address{"127.0.0.1", server ? server->Port() : std::uint16_t{0}};
    SessionValues session;
    ShipmentRecord record{};
    std::vector<GoodsLineRecord> goods;
};

TEST_F(ServerRecordIntegrationTest, TheDemoCustomersRecordsReadAsTheWaybillNeedsThem) {
    LogIn(u"demo", u"demo123");
    RecordFetchResult found = FetchServerRecord(Context(), 601, record, goods);
    ASSERT_TRUE(found.Found()) << found.message;
    EXPECT_EQ(record.id, 601);
    EXPECT_EQ(record.waybillNumber.view(), "EE600000601CN");
    EXPECT_EQ(GbkToUtf8(record.expressKind.view()), "国际特快专递");
    EXPECT_EQ(GbkToUtf8(record.destination.view()), "加拿大");
    EXPECT_EQ(record.receiverAddress.view(), "200 Queen Street West\nToronto");
    EXPECT_DOUBLE_EQ(record.weight, 1.5);
    EXPECT_DOUBLE_EQ(record.actualWeight, 1.4);
    EXPECT_EQ(record.payment, 2);
    EXPECT_DOUBLE_EQ(record.fee, 260.0);
    EXPECT_EQ(record.businessYear, 2024);
    EXPECT_EQ(record.businessMonth, 5);
    EXPECT_EQ(record.businessDay, 9);
    ASSERT_EQ(goods.size(), 2u);
    EXPECT_EQ(goods[1].description.view(), "Silk scarf");
    EXPECT_DOUBLE_EQ(goods[1].duty, 2.1);
    EXPECT_EQ(GbkToUtf8(goods[1].alias.view()), "丝巾");

    // 501 is a pre-entry too; operation 7 gives the other shipment.
    ASSERT_TRUE(FetchServerRecord(Context(), 501, record, goods).Found());
    EXPECT_EQ(record.waybillNumber.view(), "EK20000501CN");
    EXPECT_EQ(record.pieces, 3);
    EXPECT_EQ(goods.size(), 2u);
}

TEST_F(ServerRecordIntegrationTest, AnotherCustomersRecordIsNotFound) {
    LogIn(u"direct", u"direct123");
    record.id = 7;
    RecordFetchResult result = FetchServerRecord(Context(), 601, record, goods);
    EXPECT_EQ(result.status, RecordFetchStatus::NotFound);
    EXPECT_EQ(result.message, "没有符合条件的记录。");
    EXPECT_EQ(record.id, 7);
}

}  // namespace
}  // namespace tallux

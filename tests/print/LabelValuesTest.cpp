#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "print/LabelValues.h"
#include "print/PrintFields.h"
#include "print/PrintTemplate.h"
#include "tests/support/GbkText.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

using test::G;

std::string U8(const std::u16string& text) { return Utf16ToUtf8(text); }
std::u16string U16(const std::string& utf8) { return Utf8ToUtf16(utf8); }

// A parcel to 美国 with every field a label prints filled in.
ShipmentRecord Shipment() {
    ShipmentRecord s{};
    s.id = 7;
    s.businessYear = 2026;
    s.businessMonth = 3;
    s.businessDay = 5;
    s.itemType = 1;
    s.payment = 2;
    s.goodsQuantity = 3;
    s.goodsUnitPrice = 1250;
    s.declaredValue = 9900;
    s.insuredValue = 5;
    s.pieces = 2;
    s.weight = 2.5;
    s.actualWeight = 2.4567;
    s.fee = 88.8;
    s.codGoodsAmount = 120;
    s.codSettledAmount = 7.5;
    s.expressKind = "GJTK";
    s.origin = G("深圳");
    s.destination = G("美国");
    s.waybillNumber = "12345678";
    s.transferNumber = "TR-1";
    s.referenceNumber = "REF 9";
    s.customsNumber = "800.1";
    s.department = G("二部");
    s.senderName = G("张伟");
    s.senderCompany = "acme";
    s.senderAddress = G("深圳市南山区");
    s.senderPhone = "+86-755";
    s.senderPostcode = "518000";
    s.senderCountry = G("中国");
    s.senderCity = G("深圳");
    s.senderEmail = "zw@example.com";
    s.senderSms = "13800000000";
    s.receiverName = "Li Na";
    s.receiverCompany = "globex";
    s.receiverAddress = "1 Main St";
    s.receiverPhone = "555 0100";
    s.receiverPostcode = "90210";
    s.receiverCountry = "USA";
    s.receiverProvince = "CA";
    s.receiverCity = "Los Angeles";
    s.receiverEmail = "ln@example.com";
    s.receiverSms = "5550100";
    s.labelText = "VIP";
    s.remark = G("轻放");
    s.goodsDescription = G("衣服");
    s.packing = G("纸箱");
    s.consignmentRemark = "fragile";
    s.currency = "USD";
    s.settlementInstruction = "PP";
    s.goodsOrigin = "CN";
    s.reservedText = "r";
    s.reservedNumber = 42;
    s.spare1 = "one";
    s.spare5 = "five";
    s.goodsAlias = "shirt";
    s.goodsCodeA = "A1";
    s.duty = 1.5;
    s.dutyRate = 0.13;
    return s;
}

DestinationRecord Entry() {
    DestinationRecord d{};
    d.sequence = 1;
    d.nameZh = G("美国");
    d.nameEn = "United States";
    d.code = "US";
    d.third = "USSCAN";
    d.fourth = "1";
    d.secondNumber = 4;
    d.extra1 = "US";
    d.extra2 = "USA";
    return d;
}

GoodsLineRecord Line(const std::string& description, int quantity, double price) {
    GoodsLineRecord line{};
    line.description = description;
    line.quantity = quantity;
    line.unitPrice = price;
    return line;
}

// A dictionary of clothes, shoes and socks.
GoodsNameDictionary Dictionary() {
    std::vector<GoodsNameRecord> records;
    int sequence = 1;
    for (const auto& [code, chinese, english] :
         {std::tuple{"1001", "衣服", "CLOTHES"}, {"1002", "鞋子", "SHOES"}, {"1003", "袜子", "SOCKS"}}) {
        GoodsNameRecord r{};
        r.sequence = sequence++;
        r.code = code;
        r.chineseName = G(chinese);
        r.englishName = english;
        records.push_back(r);
    }
    GoodsNameDictionary dictionary;
    dictionary.Assign(std::move(records));
    return dictionary;
}

// The values by UTF-8 name; each name once.
std::map<std::string, std::string> ByName(const std::vector<LabelValue>& values) {
    std::map<std::string, std::string> out;
    for (const LabelValue& v : values) {
        EXPECT_EQ(v.field, PrintFieldIndex(v.name)) << GbkToUtf8(v.name);
        EXPECT_TRUE(out.emplace(GbkToUtf8(v.name), U8(v.text)).second) << GbkToUtf8(v.name) << " twice";
    }
    return out;
}

TEST(LabelValues, EachFieldGetsItsTextByTheRules) {
    const ShipmentRecord record = Shipment();
    const DestinationRecord entry = Entry();
    const LabelSource source{record, {}, &entry, nullptr, "C001"};
    const auto values = ByName(LabelValues(source, LabelOptions{}));
    const std::map<std::string, std::string> expected = {
        {"客户帐号", "C001"},
        {"网络渠道", "GJTK"},
        {"发件人姓名", "张伟"},
        {"发件人", "张伟"},
        {"发件单位", "acme"},
        {"发件城市", "深圳"},
        {"发件国家", "中国"},
        {"发件地址", "深圳市南山区"},
        {"发件电话", "'+86-755"},
        {"发件邮编", "'518000"},
        {"发件短信", "'13800000000"},
        {"发件邮箱", "zw@example.com"},
        {"收件人姓名", "Li Na"},
        {"收件人", "Li Na"},
        {"收件单位", "globex"},
        {"收件地址", "1 Main St"},
        {"收件城市", "Los Angeles"},
        {"收件省州", "CA"},
        {"收件国家", "USA"},
        {"收件电话", "555 0100"},
        {"收件邮编", "'90210"},
        {"收件短信", "'5550100"},
        {"收件邮箱", "ln@example.com"},
        {"收客户费", "'88.80"},
        {"到付运费", "'88.80"},
        {"代收货款", "'120.00"},
        {"目的地编码", "US"},
        {"目的地英文", "United States"},
        {"目的地扫描码", "USSCAN"},
        {"目的地二字代码", "US"},
        {"目的地三字代码", "USA"},
        {"目的地分区", "4"},
        {"入重", "2.500kg"},
        {"称重", "2.457kg"},
        {"业务日期", "'2026-03-05"},
        {"出发地", "深圳"},
        {"目的地", "美国"},
        {"物品描述", "衣服"},
        {"物品包装", "纸箱"},
        {"托运备注", "fragile"},
        {"声明价值", "'99.00"},
        {"投保价值", "'0.05"},
        {"件数", "2"},
        {"物品数量", "'3"},
        {"物品单价", "'12.50"},
        {"内部单号", "'12345678"},
        {"转运单号", "TR-1"},
        {"参考号", "REF 9"},
        {"报关单号", "'800.1"},
        {"标签", "VIP"},
        {"所属部门", "二部"},
        {"结算指示", "PP"},
        {"收件地址1", "1 Main St"},
        {"发件地址1", "深圳市南山区"},
        {"文件√", "包裹"},
        {"月结√", "到付"},
        {"留用串", "r"},
        {"留用数", "42"},
        {"备用一", "one"},
        {"备用五", "five"},
        {"内单号39码", "*12345678*"},
        {"备注", "轻放"},
        {"物品别名", "shirt"},
        {"物品甲码", "A1"},
        {"物品关税", "1.50"},
        {"物品税率", "0.1300"},
        // Without goods lines: the record's own goods.
        {"物品名称1", "衣服"},
        {"物品数量1", "3"},
        {"物品价格1", "USD12.50"},
    };
    EXPECT_EQ(values, expected);
}

TEST(LabelValues, WithoutADestinationEntryItsFieldsAreNotWritten) {
    ShipmentRecord record = Shipment();
    record.itemType = 9;  // no name
    const LabelSource source{record, {}, nullptr, nullptr, ""};
    const auto values = ByName(LabelValues(source, LabelOptions{}));
    for (const char* name : {"目的地编码", "目的地英文", "目的地扫描码", "目的地二字代码", "目的地三字代码",
                             "目的地分区", "客户帐号", "文件√", "备用二"})
        EXPECT_EQ(values.count(name), 0u) << name;
}

TEST(LabelValues, NumericTextsGetAnApostrophe) {
    struct Case {
        std::u16string text;
        std::u16string written;
    } cases[] = {
        {u"+86-755", u"'+86-755"}, {u"0755 8888", u"0755 8888"}, {u"12.5", u"'12.5"}, {u"", u""}, {u"A123", u"A123"},
        {u"--", u"'--"},           {u"１２", u"１２"},
    };
    for (const Case& c : cases) EXPECT_EQ(NumericRule(c.text), c.written) << U8(c.text);
}

TEST(LabelValues, ReceiverTextsAreDecodedFromTheirStoredForm) {
    struct Case {
        std::string stored;
        std::string text;
    } cases[] = {
        {G("李娜"), "李娜"},
        {"&#1488;&#1489; &#9;x&#70000;", "אב &#9;x&#70000;"},
        {"\x06"
         "5L2g5aW9",
         "你好"},
        {"\x07+ 5L2g5aW9", "你好"},
        {"\x06", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(U8(DecodeReceiverText(c.stored)), c.text) << c.text;

    ShipmentRecord record = Shipment();
    record.receiverName = "\x07+ 5L2g5aW9";
    record.receiverAddress = "Rue &#233;t&#233;";
    const PartyTexts receiver = ReceiverTexts(record, LabelOptions{});
    EXPECT_EQ(U8(receiver.name), "你好");
    EXPECT_EQ(U8(receiver.address), "Rue été");
    // Sender texts are plain GBK.
    record.senderName = "&#233;";
    EXPECT_EQ(U8(SenderTexts(record, LabelOptions{}).name), "&#233;");
}

TEST(LabelValues, OptionsUpperCaseAndTurnLineBreaksIntoBlanks) {
    ShipmentRecord record = Shipment();
    record.receiverAddress = "1 main st\r\nsuite 5";
    record.senderAddress = "a\nb";
    record.receiverPostcode = "sw1a";
    LabelOptions options;
    options.upperCase = true;
    options.breaksToSpaces = true;
    const PartyTexts r = ReceiverTexts(record, options);
    EXPECT_EQ(U8(r.name), "LI NA");
    EXPECT_EQ(U8(r.company), "GLOBEX");
    EXPECT_EQ(U8(r.city), "LOS ANGELES");
    EXPECT_EQ(U8(r.address), "1 MAIN ST SUITE 5");
    EXPECT_EQ(U8(r.postcode), "SW1A");
    EXPECT_EQ(U8(r.email), "ln@example.com");
    EXPECT_EQ(U8(SenderTexts(record, options).address), "A B");

    // Without the option the address keeps its breaks, which split it.
    const auto values = ByName(LabelValues({record, {}, nullptr, nullptr, ""}, LabelOptions{}));
    EXPECT_EQ(values.at("收件地址"), "1 main st\r\nsuite 5");
    EXPECT_EQ(values.at("收件地址1"), "1 main st");
    EXPECT_EQ(values.at("收件地址2"), "suite 5");
}

TEST(LabelValues, CompositionsReplaceTagsAndFilterRepeatedValues) {
    PartyTexts p;
    p.name = u"Li Na";
    p.company = u"Globex";
    p.address = u"1 Main St, Los Angeles";
    p.phone = u"555";
    p.postcode = u"90210";
    p.country = u"USA";
    p.province = u"CA";
    p.city = u"Los Angeles";
    p.email = u"ln@x";
    p.sms = u"";
    struct Case {
        std::u16string pattern;
        bool filter;
        std::u16string receiver;
    } cases[] = {
        {u"[收件人] [单位]\n[地址] [城市] [省州] [国家]", true, u"Li Na Globex\n1 Main St, Los Angeles  CA USA"},
        {u"[收件人] [单位]\n[地址] [城市] [省州] [国家]", false,
         u"Li Na Globex\n1 Main St, Los Angeles Los Angeles CA USA"},
        {u"  [目的地]:[收件人] [短信] ", true, u"美国:Li Na"},
        {u"TEL [电话] [电话] ZIP [邮编]", true, u"TEL 555 555 ZIP 90210"},
        {u"[收件人][收件人]", true, u"Li NaLi Na"},
        {u"[CA] [省州]", true, u"[CA]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U8(ComposeReceiver(c.pattern, p, u"美国", c.filter)), U8(c.receiver)) << U8(c.pattern);

    // The sender's postcode and phone come in the first, unfiltered pass.
    EXPECT_EQ(U8(ComposeSender(u"[发件人] 555 [电话] [地址] [城市]", p, true)), "Li Na 555 555 1 Main St, Los Angeles");
    EXPECT_EQ(U8(ComposeSender(u"[发件人] [城市]", p, false)), "Li Na Los Angeles");
}

TEST(LabelValues, PatternsOfSixCharactersOrMoreComposeTheNameFields) {
    const ShipmentRecord record = Shipment();
    const auto definition = [](const std::string& sender, const std::string& receiver) {
        return PrintTemplate::FromBytes(
            TemplateKind::Label, G("默认标签"),
            G("<发件人定义开始>" + sender + "<发件人定义结束>\r\n<收件人定义开始>" + receiver + "<收件人定义结束>\r\n"),
            "xls");
    };
    struct Case {
        std::string senderPattern, receiverPattern;
        std::string sender, receiver;
    } cases[] = {
        {"[发件人]", "[收件人]\r\n[电话]", "张伟", "Li Na\n555 0100"},
        {"[发件人]\r\n[单位]", "[收件人]", "张伟\nacme", "Li Na"},
        {"", "", "张伟", "Li Na"},
    };
    for (const Case& c : cases) {
        const LabelOptions options = LabelOptions::FromTemplate(*definition(c.senderPattern, c.receiverPattern), true);
        const auto values = ByName(LabelValues({record, {}, nullptr, nullptr, ""}, options));
        EXPECT_EQ(values.at("发件人"), c.sender) << c.senderPattern;
        EXPECT_EQ(values.at("收件人"), c.receiver) << c.receiverPattern;
    }
}

TEST(LabelValues, AddressesSplitIntoThreeLinesOfThirtyBytes) {
    const std::string x15(15, 'x');
    const std::string abc45 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";
    struct Case {
        std::string address;
        std::string line1, line2, line3;
    } cases[] = {
        {"short", "short", "", ""},
        {std::string(30, 'a'), std::string(30, 'a'), "", ""},
        // 45 bytes without blanks: cut after byte 30.
        {abc45, abc45.substr(0, 30), abc45.substr(30), ""},
        // Byte 30 begins a double-byte character: cut after byte 31.
        {std::string(29, 'a') + "中文字" + std::string(10, 'b'), std::string(29, 'a') + "中",
         "文字" + std::string(10, 'b'), ""},
        // Cut at the last blank within the first 30 bytes.
        {"12 Long Road Name Building 5 Floor 7 Room 12 Unit 3 Gate 9", "12 Long Road Name Building 5",
         "Floor 7 Room 12 Unit 3 Gate 9", ""},
        // 75 bytes: line 3 takes the rest.
        {std::string(30, 'a') + std::string(30, 'b') + x15, std::string(30, 'a'), std::string(30, 'b'), x15},
        // Line feeds decide alone.
        {"a\nb\nc\nd", "a", "b", "c d"},
        {"first\r\nsecond", "first", "second", ""},
        // Markup and entities are cleaned.
        {"<b>Main</b>&nbsp;St &amp;lt; <!-- note -->  &quot;A&quot;\n&gt;x", "MainSt &lt; \"A\"", ">x", ""},
    };
    for (const Case& c : cases) {
        const auto lines = SplitAddress(U16(c.address));
        EXPECT_EQ(U8(lines[0]), c.line1) << c.address;
        EXPECT_EQ(U8(lines[1]), c.line2) << c.address;
        EXPECT_EQ(U8(lines[2]), c.line3) << c.address;
        // No line begins in the middle of a double-byte character.
        for (const std::u16string& line : lines) EXPECT_EQ(U16(U8(line)), line);
    }
    // The 31-byte line of the double-byte case in GBK.
    EXPECT_EQ(Utf8ToGbk(U8(SplitAddress(U16(std::string(29, 'a') + "中文字" + std::string(10, 'b')))[0])).size(), 31u);
}

TEST(LabelValues, GoodsLinesUpToTheMaximumTranslatedByTheLanguage) {
    const GoodsNameDictionary dictionary = Dictionary();
    const ShipmentRecord record = Shipment();
    const std::vector<GoodsLineRecord> goods = {Line(G("衣服"), 2, 10), Line(G("鞋子,袜子"), 1, 3.456),
                                                Line(G("帽子"), 4, 1)};
    struct Case {
        int maximum;
        int language;
        std::map<std::string, std::string> values;  // the goods names only
    } cases[] = {
        {2,
         2,
         {{"物品名称1", "CLOTHES"},
          {"物品编码1", "1001"},
          {"物品数量1", "2"},
          {"物品价格1", "USD10.00"},
          {"物品名称2", "SHOES,SOCKS"},
          {"物品数量2", "1"},
          {"物品价格2", "USD3.46"},
          {"物品明细备注", "Total:3."}}},
        {3,
         0,
         {{"物品名称1", "衣服"},
          {"物品编码1", "1001"},
          {"物品数量1", "2"},
          {"物品价格1", "USD10.00"},
          {"物品名称2", "鞋子,袜子"},
          {"物品数量2", "1"},
          {"物品价格2", "USD3.46"},
          {"物品名称3", "帽子"},
          {"物品数量3", "4"},
          {"物品价格3", "USD1.00"}}},
        // No maximum: the record's own goods, translated.
        {0, 2, {{"物品名称1", "CLOTHES"}, {"物品编码1", "1001"}, {"物品数量1", "3"}, {"物品价格1", "USD12.50"}}},
    };
    for (const Case& c : cases) {
        LabelOptions options;
        options.goodsMaximum = c.maximum;
        options.goodsLanguage = c.language;
        std::map<std::string, std::string> names;
        for (const auto& [name, text] : ByName(LabelValues({record, goods, nullptr, &dictionary, ""}, options)))
            if (name.starts_with("物品名称") || name.starts_with("物品编码") || name.starts_with("物品价格") ||
                name.starts_with("物品明细") || (name.starts_with("物品数量") && name != "物品数量"))
                names.emplace(name, text);
        EXPECT_EQ(names, c.values) << c.maximum;
    }
    EXPECT_EQ(GbkToUtf8(TranslateGoodsName("SHOES", 1, &dictionary)), "鞋子");
    EXPECT_EQ(GbkToUtf8(TranslateGoodsName(G("衣服(红色)"), 2, &dictionary)), "CLOTHES");
    EXPECT_EQ(GbkToUtf8(TranslateGoodsName(G("衣服"), 3, &dictionary)), "衣服");
    EXPECT_EQ(GbkToUtf8(TranslateGoodsName(G("衣服"), 2, nullptr)), "衣服");
}

TEST(LabelValues, PieceAndSerialTexts) {
    EXPECT_EQ(PieceText(1, 3), u"'1/3");
    EXPECT_EQ(PieceText(3, 3), u"'3/3");
    EXPECT_EQ(SerialText(12), u"12");
}

TEST(LabelValues, BarcodeValues) {
    const DestinationRecord entry = Entry();
    struct Case {
        std::string transfer;
        std::string waybill;
        std::string shown;
    } cases[] = {
        {"ZX123456", "12345678", "ZX123456"},
        {"ZX1", "12345678", "12345678"},  // 3 characters: the waybill number
        {"", "12345678", "12345678"},
        {"ZX1", "123", ""},
        {"ZX12", "123", "ZX12"},
    };
    for (const Case& c : cases) {
        ShipmentRecord record = Shipment();
        record.transferNumber = c.transfer;
        record.waybillNumber = c.waybill;
        EXPECT_EQ(LabelBarcodeValue(LabelBarcode::Transfer, {record, {}, nullptr, nullptr, ""}), c.shown) << c.transfer;
    }
    ShipmentRecord record = Shipment();
    record.receiverPostcode = "\x06OTAyMTA=";  // "90210" stored as Base64
    const LabelSource source{record, {}, &entry, nullptr, ""};
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::Waybill, source), "12345678");
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::Reference, source), "REF 9");
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::Customs, source), "800.1");
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::ReceiverPostcode, source), "90210");
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::DestinationScanCode, source), "USSCAN");
    EXPECT_EQ(LabelBarcodeValue(LabelBarcode::DestinationScanCode, {record, {}, nullptr, nullptr, ""}), "");

    // Every family is listed once, each picture with an anchor and a file.
    const auto& families = LabelBarcodeFamilies();
    ASSERT_EQ(families.size(), 6u);
    for (const LabelBarcodeFamily& family : families) {
        EXPECT_FALSE(family.pictures.empty());
        for (const LabelBarcodePicture& picture : family.pictures)
            EXPECT_TRUE(picture.anchor.starts_with(family.keyStem)) << picture.anchor;
    }
}

TEST(LabelValues, QrTextReplacesEveryTagInGbk) {
    const DestinationRecord entry = Entry();
    const ShipmentRecord record = Shipment();
    const LabelSource source{record, {}, &entry, nullptr, ""};
    struct Case {
        std::string pattern;
        std::string text;
    } cases[] = {
        {"[运单号]|[目的地]|[网络渠道]|[类型]|[件数]|[重量]", "12345678|美国|GJTK|包裹|2|2.500"},
        {"[发件人],[发件电话],[短信电话];[收件人],[收件邮编],[收件短信]",
         "张伟,+86-755,13800000000;Li Na,90210,5550100"},
        {"[物品描述] [物品数量] [物品单价] [物品包装] [托运备注]", "衣服 3 12.50 纸箱 fragile"},
        {"[声明价值]/[投保价值]/[计价货币]/[原产地]/[代收货款]/[代收货款返回]", "99.00/0.05/USD/CN/120.00/7.50"},
        {"[付款方式] [目的地编码] [目的地英文] [标签] [备注]!", "到付 US United States VIP !"},
        {"[运单号][运单号] [未知]", "1234567812345678 [未知]"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LabelQrText(G(c.pattern), source, {}), G(c.text)) << c.pattern;

    // "[" as a trail byte of a double-byte character is no tag's start.
    const std::string trail = "\x81[";
    EXPECT_EQ(LabelQrText(trail + G("件数]"), source, {}), trail + G("件数]"));
    EXPECT_EQ(LabelQrText(G("[目的地编码]"), {record, {}, nullptr, nullptr, ""}, {}), "");
}

TEST(LabelValues, OptionsComeFromTheTemplate) {
    const auto labelTemplate = PrintTemplate::FromBytes(
        TemplateKind::Label, G("默认标签"),
        G("全部转换大写=1\r\n换行转空格=1\r\n条码不要字符=1\r\n物品明细打印最大条数=4\r\n物品名称语言选择=2\r\n"
          "打印页数=3\r\n<二维码定义开始>[运单号]\r\n[件数]<二维码定义结束>\r\n"),
        "xls");
    const LabelOptions o = LabelOptions::FromTemplate(*labelTemplate, false);
    EXPECT_TRUE(o.upperCase);
    EXPECT_TRUE(o.breaksToSpaces);
    EXPECT_TRUE(o.noTextBarcodes);
    EXPECT_EQ(o.goodsMaximum, 4);
    EXPECT_EQ(o.goodsLanguage, 2);
    EXPECT_FALSE(o.filterCompositions);
    EXPECT_EQ(o.qrPattern, G("[运单号]\r\n[件数]"));
    EXPECT_EQ(LabelPages(*labelTemplate, 1), 3);
    EXPECT_EQ(LabelPages(*labelTemplate, 2), 1);

    const auto plain = PrintTemplate::FromBytes(TemplateKind::Label, G("默认标签"), "", "xls");
    const LabelOptions d = LabelOptions::FromTemplate(*plain, true);
    EXPECT_FALSE(d.upperCase);
    EXPECT_EQ(d.goodsMaximum, -1);
    EXPECT_EQ(LabelPages(*plain, 1), 1);
}

}  // namespace
}  // namespace tallux

#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/DestinationTable.h"
#include "print/PrintTemplate.h"
#include "store/GoodsLineRecord.h"
#include "store/GoodsNameDictionary.h"
#include "store/ShipmentRecord.h"

namespace tallux {

// LabelValues: the text each printable field of a label gets from one
// shipment, as pure functions, so which cell receives which text is
// decided (and tested) apart from any workbook. Waybills take the same
// values.
//
// Texts are UTF-16 as a cell takes them, typed input: a value that would
// read as a number but must stay text (a phone "+86-755", a date) carries
// a leading apostrophe, which the cell does not keep. An empty value is
// not in the result, so its cell is left as the template has it. Barcode
// and QR texts are GBK, as the symbols encode them.

// The options of a label template that shape its values.
struct LabelOptions {
    bool upperCase = false;          // "全部转换大写" = 1
    bool breaksToSpaces = false;     // "换行转空格" = 1
    bool noTextBarcodes = false;     // "条码不要字符" = 1
    int goodsMaximum = -1;           // "物品明细打印最大条数"
    int goodsLanguage = 0;           // "物品名称语言选择": 1, 2 translate
    bool filterCompositions = true;  // emskind.txt's filter of the compositions
    std::u16string senderPattern;    // "发件人定义", CR removed
    std::u16string receiverPattern;  // "收件人定义", CR removed
    std::string qrPattern;           // "二维码定义" (GBK)

    // filterCompositions: EmsKindSettings::filterRecipientFields.
    static LabelOptions FromTemplate(const PrintTemplate& labelTemplate, bool filterCompositions);
};

// "打印页数", but 1 when it is below 1 or when more than one label fits a
// sheet.
int LabelPages(const PrintTemplate& labelTemplate, int perSheet);

// One shipment and what belongs to it. The pointers may be null: no
// destination entry, no dictionary (goods names stay as entered).
struct LabelSource {
    const ShipmentRecord& record;
    std::span<const GoodsLineRecord> goods;  // its goods lines in store order
    const DestinationRecord* destination = nullptr;
    const GoodsNameDictionary* dictionary = nullptr;
    std::string customerAccount;  // GBK; empty when logged out
};

// The ten texts of the sender or the receiver as printed.
struct PartyTexts {
    std::u16string name, company, address, phone, postcode, country, province, city, email, sms;
};

// The sender's texts from GBK; the receiver's from their stored form
// (DecodeReceiverText). Then the options: upper case for name, company,
// city, province, country, address and postcode; in the address CR removed
// and LF made a space.
PartyTexts SenderTexts(const ShipmentRecord& record, const LabelOptions& options);
PartyTexts ReceiverTexts(const ShipmentRecord& record, const LabelOptions& options);

// A receiver field: first byte 6 or 7, then Base64 of UTF-8 (a leading
// "+ " skipped); else GBK with "&#n;" references.
std::u16string DecodeReceiverText(std::string_view stored);

// The apostrophe rule of phones, postcodes and numbers: a text made only of
// digits, "+", "-" and "." gets an apostrophe in front; any other (one with
// a blank, an empty one) stays as it is.
std::u16string NumericRule(std::u16string text);

// "发件人" and "收件人" from the template's patterns: the tags replaced in
// their order, the filtered ones by nothing when filter is on and their
// value already occurs in the text so far; trimmed.
std::u16string ComposeSender(std::u16string_view pattern, const PartyTexts& sender, bool filter);
std::u16string ComposeReceiver(std::u16string_view pattern, const PartyTexts& receiver, std::u16string_view destination,
                               bool filter);

// An address in three lines of 30 bytes of GBK: at LFs when it has any,
// else cut at the last blank within the first 30 bytes or, without one,
// after the character that holds byte 30 (so never inside a double-byte
// character); line 3 takes the rest. Each line cleaned
// (CleanAddressLine).
inline constexpr std::size_t kAddressLineBytes = 30;
std::array<std::u16string, 3> SplitAddress(std::u16string_view address);
// Markup comments and tags removed, "&nbsp;" removed, "&amp;", "&lt;",
// "&gt;", "&quot;" decoded, runs of white space made one blank, trimmed.
std::u16string CleanAddressLine(std::u16string_view line);

// A goods name (GBK) through the dictionary: language 1 towards Chinese, 2
// towards the foreign name; other languages or no dictionary keep it.
std::string TranslateGoodsName(std::string_view nameGbk, int language, const GoodsNameDictionary* dictionary);

// One written value: the list entry's name (GBK), its index in
// PrintFieldTable or −1 for a name looked up directly, and the text.
struct LabelValue {
    std::string name;
    int field = -1;
    std::u16string text;
};

// Every non-empty value of a label for source, fields first in the rules'
// order, then the goods lines. "分单序" and "序号" depend on the sheet and
// come from PieceText and SerialText.
std::vector<LabelValue> LabelValues(const LabelSource& source, const LabelOptions& options);

// "分单序": "'1/3".
std::u16string PieceText(int pieceIndex, int pieces);
// "序号": "7".
std::u16string SerialText(int serial);

// The barcode pictures of a label. A family's value is made into one
// bitmap per file tag; pictures of a family that share the file tag are
// the same bitmap placed again at another anchor.
enum class LabelBarcode { DestinationScanCode, Waybill, Transfer, Reference, Customs, ReceiverPostcode };

struct LabelBarcodePicture {
    std::string_view anchor;     // list entry (UTF-8)
    std::string_view keySuffix;  // appended to each settings key
    std::string_view fileTag;    // "N1": the file "<folder><value>_N1<label index>.bmp"
};

struct LabelBarcodeFamily {
    LabelBarcode barcode;
    // Settings keys: stem + "方向", "宽", "像素宽", "像素高" (+ keySuffix).
    std::string_view keyStem;
    std::vector<LabelBarcodePicture> pictures;
};

const std::vector<LabelBarcodeFamily>& LabelBarcodeFamilies();

// The GBK text a family encodes; empty: no picture. The transfer barcode
// shows the waybill number when the transfer number has fewer than 4
// characters, and nothing when that has fewer than 4 too.
std::string LabelBarcodeValue(LabelBarcode barcode, const LabelSource& source);

// The QR pattern with every tag of QrTagTable replaced by its value, in
// GBK; empty for an empty pattern.
std::string LabelQrText(std::string_view patternGbk, const LabelSource& source, const LabelOptions& options);

}  // namespace tallux

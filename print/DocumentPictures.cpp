#include "print/DocumentPictures.h"

#include <algorithm>
#include <map>
#include <string>

#include "print/Code128Bitmap.h"
#include "print/ExcelWorkbook.h"
#include "print/QrBitmap.h"
#include "text/GbkCodec.h"

namespace tallux {
namespace {

// Pictures sit this many points right of and below their cell's corner.
constexpr double kPictureInset = 2;
// A width key below this places the picture at its own size.
constexpr int kLeastPlacedWidth = 50;
// The barcode's bar height in pixels, from its pixel-height key.
constexpr int kLeastBarHeight = 20;
constexpr int kMostBarHeight = 140;
// Directions that turn a barcode a quarter: its placed width is a height.
constexpr int kTurned = 1;
constexpr int kTurnedAndMirrored = 3;
constexpr std::string_view kQrAnchor = "二维码位图";
constexpr std::string_view kQrWidthKey = "二维码宽";

}  // namespace

void PlaceDocumentPictures(ExcelWorkbook& book, const PrintTemplate& documentTemplate,
                           std::span<const LabelBarcodeFamily> families, const LabelSource& source,
                           const LabelOptions& options, const AnchorCell& cellOf) {
    const auto key = [&](const LabelBarcodeFamily& family, std::string_view what, std::string_view suffix) {
        return documentTemplate.GetInt(
            Utf8ToGbk(std::string(family.keyStem) + std::string(what) + std::string(suffix)));
    };
    for (const LabelBarcodeFamily& family : families) {
        const std::string value = LabelBarcodeValue(family.barcode, source);
        if (value.empty()) continue;
        std::map<std::string_view, std::optional<std::string>> bitmaps;
        for (const LabelBarcodePicture& picture : family.pictures) {
            const std::optional<CellRef> cell = cellOf(Utf8ToGbk(picture.anchor));
            if (!cell) continue;
            const int direction = key(family, "方向", picture.keySuffix);
            auto [bitmap, fresh] = bitmaps.try_emplace(picture.fileTag);
            if (fresh) {
                const int barHeight =
                    std::clamp(key(family, "像素高", picture.keySuffix), kLeastBarHeight, kMostBarHeight);
                if (std::optional<MonochromeBitmap> made =
                        MakeCode128Bitmap(value, barHeight, options.noTextBarcodes, {}, direction))
                    bitmap->second = made->FileBytes();
            }
            if (!bitmap->second) continue;
            // The placed width (the height when turned), the other side at
            // its own size; else both at their own.
            double width = -1, height = -1;
            if (const int placed = key(family, "宽", picture.keySuffix); placed >= kLeastPlacedWidth)
                (direction == kTurned || direction == kTurnedAndMirrored ? height : width) = placed;
            book.AddPictureBytes(*bitmap->second, cell->row, cell->column, width, height, kPictureInset, kPictureInset);
        }
    }

    if (options.qrPattern.empty()) return;
    const std::optional<CellRef> cell = cellOf(Utf8ToGbk(kQrAnchor));
    if (!cell) return;
    const std::optional<QrSymbol> symbol = QrSymbol::Encode(LabelQrText(options.qrPattern, source, options));
    if (!symbol) return;
    const std::optional<MonochromeBitmap> picture = DrawQr(*symbol, kQrModulePixels);
    if (!picture) return;
    const int width = documentTemplate.GetInt(Utf8ToGbk(kQrWidthKey));
    const double side = width >= kLeastPlacedWidth ? width : -1;
    book.AddPictureBytes(picture->FileBytes(), cell->row, cell->column, side, side, kPictureInset, kPictureInset);
}

}  // namespace tallux

#include "cli/PriceCommands.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string_view>

#include "cli/BaseDataCommand.h"
#include "cli/JsonObjectWriter.h"
#include "cli/LoginCommand.h"
#include "net/BaseData.h"
#include "net/TransactionPost.h"
#include "preentry/FormAssists.h"
#include "query/PriceQuery.h"
#include "query/PriceQuerySend.h"
#include "text/FixedPoint.h"
#include "text/GbkCodec.h"

namespace tallux {

namespace {

namespace fs = std::filesystem;

struct PriceWord {
    const char* word;
    PriceAction action;
    const char* usage;
};

constexpr PriceWord kPriceWords[] = {
    {"price", PriceAction::Price, "price --kind K --dest D --weight KG [--item-type 0|1|2]"},
    {"quote", PriceAction::Quote, "quote --dest D --weight KG [--item-type 0|1|2]"},
    {"price-page", PriceAction::Page, "price-page --dest D --weight KG [--item-type 0|1|2]"},
};

const PriceWord* FindPriceWord(const std::string& command) {
    for (const PriceWord& known : kPriceWords)
        if (command == known.word) return &known;
    return nullptr;
}

// A decimal number of kilograms in the C locale, the whole text and finite.
std::optional<double> ReadWeight(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    const std::from_chars_result read = std::from_chars(text.data(), end, value);
    if (text.empty() || read.ec != std::errc() || read.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

int Fail(std::ostream& err, std::string_view message) {
    err << "tallux-cli: " << message << '\n';
    return 1;
}

// Logs in, updates the base data as basedata does (its counts unprinted)
// and loads it; on failure the message is on err already.
std::optional<CliSession> LogInWithBaseData(const ServerSettings& settings, const std::string& account,
                                            const std::string& password, const std::string& programDirectory,
                                            BaseData& data, std::ostream& err) {
    std::optional<CliSession> cli = LogInForCommand(settings, account, password, err);
    if (!cli) return std::nullopt;
    std::ostringstream counts;
    if (UpdateBaseData(*cli, settings, programDirectory, counts, err) != 0) return std::nullopt;
    const fs::path home(programDirectory);
    LoadBaseData((home / "DATA_SYS" / "0.dat").string(), (home / "emskind.txt").string(), data);
    return cli;
}

int RunPricePage(const PriceRequest& request, const ServerSettings& settings, std::ostream& out, std::ostream& err) {
    if (request.destination.empty()) return Fail(err, kDestinationNeededMessage);
    if (std::optional<std::string> problem = PriceWeightProblem(request.weightKg)) return Fail(err, *problem);
    JsonObjectWriter json;
    json.AddText("url", PriceQueryPageUrl(settings.host, settings.port, settings.site, request.itemType,
                                          request.weightKg, Utf8ToGbk(request.destination)));
    out << json.Finish() << '\n';
    return 0;
}

int RunPrice(const PriceRequest& request, const ServerSettings& settings, const std::string& account,
             const std::string& password, const std::string& programDirectory, std::ostream& out, std::ostream& err) {
    // "费用:" asks for any weight above 0; grams are what the server is told.
    const std::optional<std::int32_t> grams =
        request.weightKg > 0 ? ToFixed(request.weightKg, kGramScale) : std::optional<std::int32_t>(0);
    if (!grams) return Fail(err, kFixedOutOfRange);
    if (*grams <= 0) return Fail(err, kWeightNeededMessage);

    BaseData data;
    std::optional<CliSession> cli = LogInWithBaseData(settings, account, password, programDirectory, data, err);
    if (!cli) return 1;
    const TransactionContext context{cli->server, cli->session, settings.site};
    // A code stands for its kind; anything else is taken as a kind's name.
    const ExpressKind* kind = data.kinds.FindKindByCode(Utf8ToGbk(request.kind));
    std::u16string kindName = kind ? GbkToUtf16(kind->name.view()) : Utf8ToUtf16(request.kind);
    std::u16string destination = Utf8ToUtf16(request.destination);
    const FeeReply reply = AskFee(context, data.kinds, kindName, destination, request.weightKg, request.itemType);
    if (!reply.hundredths) return Fail(err, reply.message);
    if (!kind) kind = data.kinds.FindKindByName(Utf8ToGbk(Utf16ToUtf8(kindName)));

    JsonObjectWriter json;
    json.AddText("code", kind ? GbkToUtf8(kind->code.view()) : std::string());
    json.AddText("kind", Utf16ToUtf8(kindName));
    json.AddText("destination", Utf16ToUtf8(destination));
    json.AddInteger("itemType", request.itemType);
    json.AddInteger("grams", *grams);
    json.AddFixed("fee", static_cast<double>(*reply.hundredths) / kMoneyScale, 2);
    json.AddText("detail", Utf16ToUtf8(reply.detail));
    out << json.Finish() << '\n';
    return 0;
}

int RunQuote(const PriceRequest& request, const ServerSettings& settings, const std::string& account,
             const std::string& password, const std::string& programDirectory, std::ostream& out, std::ostream& err) {
    // The weight before anything is sent; the destination is the query's own check.
    if (std::optional<std::string> problem = PriceWeightProblem(request.weightKg)) return Fail(err, *problem);

    BaseData data;
    std::optional<CliSession> cli = LogInWithBaseData(settings, account, password, programDirectory, data, err);
    if (!cli) return 1;
    const TransactionContext context{cli->server, cli->session, settings.site};
    std::u16string destination = Utf8ToUtf16(request.destination);
    const PriceQueryAnswer answer =
        SendPriceQuery(context, destination, request.weightKg, request.itemType, kPriceQueryFromDialog);
    if (!answer.reply) return Fail(err, answer.message);
    const PriceQueryReply reply = ParsePriceQueryReply(*answer.reply, data.kinds);

    for (const PriceQueryRow& row : reply.rows) {
        JsonObjectWriter json;
        json.AddInteger("row", row.number);
        json.AddText("code", GbkToUtf8(row.code));
        json.AddText("kind", Utf16ToUtf8(row.kind));
        json.AddFixed("freight", row.freight, 2);
        json.AddInteger("minDays", row.minDays);
        json.AddInteger("maxDays", row.maxDays);
        json.AddText("days", Utf16ToUtf8(row.days));
        json.AddText("remark", Utf16ToUtf8(row.remark));
        out << json.Finish() << '\n';
    }
    return 0;
}

}  // namespace

bool IsPriceCommand(const std::string& command) { return FindPriceWord(command) != nullptr; }

std::optional<PriceRequest> ParsePriceRequest(const std::string& command, const std::vector<std::string>& words,
                                              std::string& why) {
    const PriceWord* known = FindPriceWord(command);
    if (!known) {
        why = "unknown command " + command;
        return std::nullopt;
    }
    PriceRequest request;
    request.action = known->action;
    std::optional<std::string> kind, destination, weight, itemType;
    struct Option {
        const char* name;
        std::optional<std::string>* value;
    };
    const Option options[] = {
        {"--kind", request.action == PriceAction::Price ? &kind : nullptr},
        {"--dest", &destination},
        {"--weight", &weight},
        {"--item-type", &itemType},
    };
    for (std::size_t i = 0; i < words.size(); i += 2) {
        const Option* option = nullptr;
        for (const Option& candidate : options)
            if (words[i] == candidate.name && candidate.value) option = &candidate;
        if (!option || *option->value || i + 1 >= words.size()) {
            why = known->usage;
            return std::nullopt;
        }
        *option->value = words[i + 1];
    }
    if (!destination || !weight || (request.action == PriceAction::Price && !kind)) {
        why = known->usage;
        return std::nullopt;
    }
    const std::optional<double> kilograms = ReadWeight(*weight);
    if (!kilograms) {
        why = "--weight needs a number of kilograms, not " + *weight;
        return std::nullopt;
    }
    if (itemType && *itemType != "0" && *itemType != "1" && *itemType != "2") {
        why = "--item-type is 0 (文件), 1 (包裹) or 2 (防水袋), not " + *itemType;
        return std::nullopt;
    }
    request.kind = kind.value_or("");
    request.destination = *destination;
    request.weightKg = *kilograms;
    request.itemType = itemType ? (*itemType)[0] - '0' : 1;
    return request;
}

int RunPriceCommand(const PriceRequest& request, const ServerSettings& settings, const std::string& account,
                    const std::string& password, const std::string& programDirectory, std::ostream& out,
                    std::ostream& err) {
    switch (request.action) {
    case PriceAction::Price: return RunPrice(request, settings, account, password, programDirectory, out, err);
    case PriceAction::Quote: return RunQuote(request, settings, account, password, programDirectory, out, err);
    case PriceAction::Page: return RunPricePage(request, settings, out, err);
    }
    return 2;
}

}  // namespace tallux

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tallux::server {

// ECGetSysModel, a form-encoded POST body (see FormBody.h), answered from
// the print_templates table:
//   "w=SITE"                            the list: "+N\n", then one line
//                                       "<kind digit><GBK name>\n" per template,
//                                       by kind, then by the name's bytes;
//                                       "+0\n" for a site without any
//   "w=SITE&cmodel=NAME&ntype=K"        one template: "+0\nA\nB\n", the stored
//                                       definition whole (A + 1 bytes), then the
//                                       workbook (B bytes); "-1\n" when the site
//                                       has no such template
// Kinds: 0 invoice, 1 waybill, 2 label. NAME is matched exactly, else
// ignoring ASCII case (the client shows and may send names upper-cased); a
// site's names never differ in case alone (TemplateLoad refuses that).
//
// The client takes a template only with A >= 1 and B >= 1 and when the
// whole answer fits its answer area, which holds one byte less than its
// size; TemplateLoad keeps every stored template within that.
inline constexpr std::size_t kTemplateAnswerArea = 8096000;
inline constexpr std::size_t kLongestTemplateAnswer = kTemplateAnswerArea - 1;

struct TemplateRequest {
    std::string site;
    std::optional<std::string> name;  // GBK, decoded; nullopt: the list is asked for
    std::optional<int> kind;          // ntype when it is 0, 1 or 2
};

TemplateRequest ParseTemplateRequest(std::string_view formBody);

// "+0\nA\nB\n" for a definition of definitionBytes (at least 1) and a
// workbook of workbookBytes.
std::string TemplateAnswerHead(std::size_t definitionBytes, std::size_t workbookBytes);

class TemplateAnswer {
public:
    static constexpr std::string_view kNoSuchTemplate = "-1\n";

    explicit TemplateAnswer(std::string databasePath);

    // The answer body. Throws DatabaseError.
    std::string ForRequest(const TemplateRequest& request) const;

private:
    std::string databasePath_;
};

}  // namespace tallux::server

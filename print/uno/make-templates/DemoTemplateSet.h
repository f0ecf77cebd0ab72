#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "print/SpreadsheetEngine.h"
#include "print/TemplateKinds.h"
#include "print/uno/make-templates/SheetDescription.h"

namespace tallux {

// The demo print templates, kept as readable sources and made into the
// files a server hands to clients. The source folder holds a "manifest"
// that names each template by its file stem ("LBL_默认标签": the kind's
// prefix and the name) in list order, one a line ("#" starts a comment),
// and for each stem "<stem>.sheet", the workbook's description
// (SheetDescription), and "<stem>.txt", its definition in UTF-8. What
// clients get is "<stem>.xls", made by a spreadsheet engine from the
// description, and "<stem>.txt" in GBK with CR LF line ends; the file names
// stay UTF-8, as the template folders have them.
//
// Every source is read and checked before the engine makes anything, so a
// broken source costs no office run, and the set is written into a fresh
// folder that replaces the output folder only once every file is in it:
// the output folder holds a whole set or the one it held before.

struct DemoTemplateSource {
    std::string stem;  // UTF-8
    TemplateKind kind = TemplateKind::Label;
    SheetDescription sheet;
    std::string definition;  // GBK, CR LF
};

// The templates in manifest order, or the first problem (then none).
struct DemoTemplateSources {
    std::vector<DemoTemplateSource> templates;
    std::string error;
};

DemoTemplateSources ReadDemoTemplateSources(const std::filesystem::path& folder);

// A definition as clients read it: the UTF-8 text in GBK, every line ended
// by CR LF (a last line without LF too, a CR before an LF not doubled). A
// text that is no UTF-8, holds a zero byte or a character GBK cannot hold
// gives the line where, in error.
struct ClientDefinition {
    std::string gbk;
    std::string error;
};

ClientDefinition DefinitionForClients(std::string_view utf8);

// Writes the set into outDir (made with its parents when missing): each
// workbook created empty, opened, described, saved, and opened once more to
// check that its page and fonts survived the .xls format (a paper the
// format has no name for comes back as another); each definition beside
// it. Empty when the set is in place, else what went wrong (outDir is then
// as it was).
std::string WriteDemoTemplates(SpreadsheetEngine& engine, const std::vector<DemoTemplateSource>& templates,
                               const std::filesystem::path& outDir);

}  // namespace tallux

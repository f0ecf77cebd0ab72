// tallux-make-templates SRC_DIR OUT_DIR: makes the demo print templates
// from their sources (DemoTemplateSet.h) with an office of its own, started
// in a temporary program directory and shut down at the end. Exit 0 when
// OUT_DIR holds the new set, 1 on any failure (OUT_DIR is then as it was),
// 2 on wrong usage; messages go to stderr.
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "print/uno/LibreOfficeEngine.h"
#include "print/uno/make-templates/DemoTemplateSet.h"

namespace {

namespace fs = std::filesystem;

// A folder of this run, removed with everything in it at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code error;
        fs::path base = fs::temp_directory_path(error);
        std::string pattern = ((error ? fs::path("/tmp") : base) / "tallux-make-templates-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tallux-make-templates SRC_DIR OUT_DIR\n");
        return 2;
    }
    const fs::path sources = argv[1], out = argv[2];
    tallux::DemoTemplateSources read = tallux::ReadDemoTemplateSources(sources);
    if (!read.error.empty()) {
        std::fprintf(stderr, "tallux-make-templates: %s: %s\n", sources.c_str(), read.error.c_str());
        return 1;
    }
    ScratchFolder scratch;
    if (scratch.Path().empty()) {
        std::fprintf(stderr, "tallux-make-templates: cannot make a temporary folder\n");
        return 1;
    }
    std::string problem;
    {
        tallux::LibreOfficeEngine engine(tallux::LibreOfficeEngine::Options{scratch.Path(), {}, {}});
        problem = tallux::WriteDemoTemplates(engine, read.templates, out);
        engine.Shutdown();
    }
    if (!problem.empty()) {
        std::fprintf(stderr, "tallux-make-templates: %s\n", problem.c_str());
        return 1;
    }
    std::printf("tallux-make-templates: %zu templates in %s\n", read.templates.size(), out.c_str());
    return 0;
}

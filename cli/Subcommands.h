#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tallux {

// One word of a command that has subcommands ("printers bind …"), with how
// many words it takes after itself and the usage line shown otherwise.
template <typename Action>
struct Subcommand {
    const char* word;
    Action action;
    std::size_t least;
    std::size_t most;
    const char* usage;
};

// The subcommand words[0] names, when words.size() - 1 words follow it that
// it takes; otherwise nullptr with why saying what is wrong. command names
// the command in the message ("unknown printers command x").
template <typename Action>
const Subcommand<Action>* MatchSubcommand(std::span<const Subcommand<Action>> table,
                                          const std::vector<std::string>& words, const std::string& command,
                                          std::string& why) {
    for (const Subcommand<Action>& known : table) {
        if (words.empty() || words[0] != known.word) continue;
        const std::size_t given = words.size() - 1;
        if (given < known.least || given > known.most) {
            why = known.usage;
            return nullptr;
        }
        return &known;
    }
    why = "unknown " + command + " command " + (words.empty() ? std::string() : words[0]);
    return nullptr;
}

}  // namespace tallux

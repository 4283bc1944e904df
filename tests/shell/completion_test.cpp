// The bash completion against the command line's own table: every command, every
// option and every value a check of the table allows, so that none added later can
// be left out of it.

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "shell/subcommand.h"
#include "tests/support/scratch_directory.h"

namespace zorvan::shell {
namespace {

using Words = std::set<std::string>;

std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// What bash completes for the words, the last one being completed, from the
// completion file of the checkout; run in an empty directory, so no file name comes
// in.
Words Completed(const std::vector<std::string>& words) {
  const testing::ScratchDirectory empty;
  std::string command =
      "bash -c 'source \"$1\"; shift; COMP_WORDS=(\"$@\"); "
      "COMP_CWORD=$(($# - 1)); _zorvan; printf \"%s\\n\" \"${COMPREPLY[@]}\"' _ " +
      Quoted(std::string(ZORVAN_SOURCE_DIR) + "/shell/zorvan.bash-completion") + " zorvan";
  for (const std::string& word : words) command += " " + Quoted(word);
  FILE* bash = popen(command.c_str(), "r");
  EXPECT_NE(bash, nullptr);
  std::string output;
  char buffer[4096];
  for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, bash)) > 0;) output.append(buffer, got);
  pclose(bash);
  Words completed;
  for (std::size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
    if (end > start) completed.insert(output.substr(start, end - start));
  }
  return completed;
}

Words NamesOf(const CLI::Option& option) {
  Words names;
  for (const std::string& name : option.get_snames()) names.insert("-" + name);
  for (const std::string& name : option.get_lnames()) names.insert("--" + name);
  return names;
}

bool Holds(const Words& completed, const Words& wanted) {
  return std::includes(completed.begin(), completed.end(), wanted.begin(), wanted.end());
}

std::vector<const CLI::Validator*> ChecksOf(CLI::Option& option) {
  std::vector<const CLI::Validator*> checks;
  for (int index = 0;; ++index) {
    try {
      checks.push_back(option.get_validator(index));
    } catch (const CLI::OptionNotFound&) {
      return checks;
    }
  }
}

bool Allows(CLI::Option& option, std::string value) {
  for (const CLI::Validator* check : ChecksOf(option)) {
    if (!(*check)(value).empty()) return false;
  }
  return true;
}

// The values the checks of the table allow, as their descriptions name them: the
// members of a set ("{csv,json}"), the numbers of a range ("INT in [0 - 9]"); nothing
// for a check of another kind. A member that holds the comma the set's description
// joins them with is not told apart, so only what the checks allow is taken.
Words AllowedValues(CLI::Option& option) {
  Words values;
  for (const CLI::Validator* check : ChecksOf(option)) {
    const std::string description = check->get_description();
    const std::size_t range = description.find(" in [");
    if (description.size() > 2 && description.front() == '{' && description.back() == '}') {
      const std::string members = description.substr(1, description.size() - 2);
      for (std::size_t start = 0, end = 0; end != std::string::npos; start = end + 1) {
        end = members.find(',', start);
        if (Allows(option, members.substr(start, end - start))) values.insert(members.substr(start, end - start));
      }
    } else if (range != std::string::npos) {
      const std::size_t to = description.find(" - ", range);
      const int last = std::stoi(description.substr(to + 3));
      for (int n = std::stoi(description.substr(range + 5)); n <= last; ++n) {
        values.insert(std::to_string(n));
      }
    }
  }
  return values;
}

// Every value the table allows is offered, and nothing it refuses.
void ExpectOffered(CLI::Option& option, const Words& completed, const Words& allowed) {
  EXPECT_TRUE(Holds(completed, allowed));
  for (const std::string& value : completed) EXPECT_TRUE(Allows(option, value)) << value;
}


std::vector<CLI::Option*> OptionsOf(CLI::App& app) {
  return app.get_options([](CLI::Option*) { return true; });
}

TEST(Completion, OffersEveryCommandOptionAndValueOfTheCommandLine) {
  CLI::App app{"", "zorvan"};
  GlobalOptions options;
  CommandRun chosen;
  DefineCommandLine(app, options, chosen);

  Words globals;
  for (const CLI::Option* option : OptionsOf(app)) globals.merge(NamesOf(*option));
  Words commands;
  const auto all = [](const CLI::App*) { return true; };
  for (const CLI::App* command : app.get_subcommands(all)) commands.insert(command->get_name());
  ASSERT_FALSE(commands.empty());
  EXPECT_TRUE(Holds(Completed({""}), commands));
  EXPECT_TRUE(Holds(Completed({"-"}), globals));

  for (CLI::App* command : app.get_subcommands(all)) {
    const std::string name = command->get_name();
    SCOPED_TRACE(name);
    Words names;
    for (CLI::Option* option : OptionsOf(*command)) {
      if (option->get_positional()) {
        // A positional of set values (the kind) is offered right behind the command.
        const Words values = AllowedValues(*option);
        if (!values.empty()) {
          SCOPED_TRACE(option->get_name());
          ExpectOffered(*option, Completed({name, ""}), values);
        }
        continue;
      }
      names.merge(NamesOf(*option));
      const Words values = AllowedValues(*option);
      if (values.empty()) continue;
      for (const std::string& optionName : NamesOf(*option)) {
        SCOPED_TRACE(optionName);
        ExpectOffered(*option, Completed({name, optionName, ""}), values);
        // Also after the global options and the kind.
        ExpectOffered(*option, Completed({"-v", "-d", "/bbs", name, "messages", optionName, ""}), values);
      }
    }
    EXPECT_TRUE(Holds(Completed({name, "-"}), names));
  }
}

}  // namespace
}  // namespace zorvan::shell

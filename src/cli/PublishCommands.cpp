/*
 * Runs the update keygen, sign and publish commands. PublishCommand dispatches on the verb: keygen
 * and sign take exactly two operands, which ExpectCount checks. Publish separates its options from
 * its operands, fills TPublishOptions and prints what PublishUpdate returns. Every misuse goes
 * through Misuse, which reports the reason and then throws.
 */
#include "cli/PublishCommands.h"

#include <filesystem>
#include <stdexcept>

#include "common/Gbk.h"
#include "common/TextFile.h"
#include "update/UpdatePublish.h"
#include "update/UpdateSigning.h"

namespace vz::cli {
namespace {

// The throw keeps the [[noreturn]] promise even if usage comes back, so callers such as
// PublishCommand need no return after it.
[[noreturn]] void Misuse(const std::function<void(const std::string&)>& usage,
                         const std::string& reason) {
  usage(reason);
  throw std::logic_error(reason);  // usage does not return
}

// With count 2, one operand gives "missing operand" and three operands quote the third,
// operands[2], as unexpected.
void ExpectCount(const std::vector<std::string>& operands, size_t count, const std::string& command,
                 const std::function<void(const std::string&)>& usage) {
  if (operands.size() < count) {
    Misuse(usage, command + ": missing operand");
  }
  if (operands.size() > count) {
    Misuse(usage, command + ": unexpected operand '" + operands[count] + "'");
  }
}

int Publish(const TCliEnv& env, const std::vector<std::string>& words,
            const std::function<void(const std::string&)>& usage) {
  const std::string command = "update publish";
  TPublishOptions options;
  std::vector<std::string> operands;
  bool haveOutput = false;
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "-o" || word == "--app") {
      // The option must be followed by a word that is not empty: "-o" as the last word, or
      // followed by "", is misuse.
      if (i + 1 >= words.size() || words[i + 1].empty()) {
        Misuse(usage,
               command + ": " + word + (word == "-o" ? " needs a file name" : " needs a name"));
      }
      if (word == "-o") {
        if (haveOutput) {
          Misuse(usage, command + ": -o given twice");
        }
        haveOutput = true;
        // The ++i consumes the value, so the loop does not also take it as an operand.
        options.ControlFile = words[++i];
      } else {
        options.AppNames.push_back(words[++i]);
      }
    } else if (word.size() > 1 && word.front() == '-') {
      Misuse(usage, command + ": unknown option '" + word + "'");
    } else {
      operands.push_back(word);
    }
  }
  // Options may come anywhere among the words: the first remaining word is the directory and the
  // second is the base address.
  ExpectCount(operands, 2, command, usage);
  options.Dir = operands[0];
  options.BaseUrl = operands[1];
  const TPublishResult result = PublishUpdate(options);
  for (const TPublishedFile& file : result.Files) {
    env.Out.Fields({"file", file.Name, file.Url});
  }
  env.Out.Fields({"control", PathToGbk(result.ControlFile)});
  return ExitOk;
}

}  // namespace

bool IsPublishVerb(std::string_view verb) {
  return verb == "keygen" || verb == "sign" || verb == "publish";
}

int PublishCommand(const TCliEnv& env, std::string_view verb, const std::vector<std::string>& words,
                   const std::function<void(const std::string& reason)>& usage) {
  const std::string command = "update " + std::string(verb);
  if (verb == "keygen") {
    ExpectCount(words, 2, command, usage);
    WriteNewUpdateKeyPair(words[0], words[1]);
    // The public file's own line, ready to be added to the keys file.
    env.Out.Line(ReadLines(words[1]).at(0));
    return ExitOk;
  }
  if (verb == "sign") {
    ExpectCount(words, 2, command, usage);
    env.Out.Line(PathToGbk(SignControlFile(words[0], words[1])));
    return ExitOk;
  }
  if (verb == "publish") {
    return Publish(env, words, usage);
  }
  // Any verb that IsPublishVerb rejects ends here.
  Misuse(usage, "unknown command '" + command + "'");
}

}  // namespace vz::cli

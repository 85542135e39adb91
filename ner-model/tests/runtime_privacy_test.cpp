// What the inference runtime leaves on the machine and sends out of it, seen from a process started
// afresh for each case (the runtime decides about its telemetry once per process, when it first sets
// itself up): a model of the test networks is loaded, used and released by the runtime probe.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "quarvelo/test-support/pdf_builder.hpp"
#include "test_networks.hpp"

namespace quarvelo::ner {
namespace {

namespace fs = std::filesystem;
using namespace quarvelo::ner_test;
using testing::TempDir;

// One run of the probe with a home and a temporary folder of its own, both empty at the start.
struct ProbeRun {
  TempDir home;
  TempDir temporary;
  int status = -1;
  std::string network;  // the probe's report of every attempt to reach the network
};

std::vector<std::string> entries_of(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) out.push_back(entry.path().string());
  return out;
}

class RuntimePrivacy : public ::testing::Test {
 protected:
  RuntimePrivacy() {
    const std::vector<std::string> words = {"Frau", "Anna", "Keller", "wohnt", "in", "Bern"};
    const WordVocabulary vocabulary = word_vocabulary(words);
    write_model_folder(model_.path(), embedding_encoder(marking_table(vocabulary, {"Anna", "Keller"})), marking_head(),
                       vocabulary.tokenizer.dump());
  }

  // The probe in an environment of nothing but a home and a temporary folder of its own, both empty,
  // and `inherited` (assignments the user's environment could hold): none of the build-service
  // variables under which the runtime keeps quiet by itself is passed on.
  void run_probe(ProbeRun& run, const std::string& inherited = "") const {
    run.network = testing::run_command("env -i PATH=/usr/bin:/bin HOME='" + run.home.path().string() + "' TMPDIR='" +
                                           run.temporary.path().string() + "' " + inherited + " '" +
                                           QUARVELO_RUNTIME_PROBE + "' '" + model_.path().string() + "'",
                                       &run.status);
  }

  TempDir model_;
};

// Also when the user's environment holds the runtime's switch with a value that would let it send.
TEST_F(RuntimePrivacy, AModelLoadedUsedAndReleasedLeavesNothingInTheHomeOrTheTemporaryFolder) {
  for (const char* inherited : {"", "ORT_DISABLE_TELEMETRY=0", "ORT_DISABLE_TELEMETRY=", "ORT_DISABLE_TELEMETRY=1"}) {
    SCOPED_TRACE(inherited);
    ProbeRun run;
    run_probe(run, inherited);
    ASSERT_NE(run.status, 2) << "the model did not run";
    EXPECT_EQ(entries_of(run.home.path()), std::vector<std::string>{});
    EXPECT_EQ(entries_of(run.temporary.path()), std::vector<std::string>{});
  }
}

TEST_F(RuntimePrivacy, NoInternetSocketNorHostLookupAndNothingLeftRunningToMakeOneLater) {
  ProbeRun run;
  run_probe(run);
  ASSERT_NE(run.status, 2) << "the model did not run";
  EXPECT_EQ(run.network, "");
  EXPECT_EQ(run.status, 0) << "3: the network was reached; 4: a thread of the runtime was still running";
}

}  // namespace
}  // namespace quarvelo::ner

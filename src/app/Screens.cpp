/*
 * Keeps a name-keyed registry of factories that create the work screens, filled with the three
 * built-in screens on first use. The transparent comparator lets FrameFactoryFor look up a
 * string_view without building a string, and an unknown name yields an empty factory.
 * SetFrameFactory adds or replaces an entry and returns the factory it displaced.
 */
#include "app/Screens.h"

#include <map>
#include <string>

#include "app/FormMain.h"
#include "common/ConstValues.h"
#include "refdata/ui/FrameDictConfig.h"
#include "salary/ui/FrameBatchPay.h"
#include "transfer/ui/FrameBatchTransfer.h"

namespace vz {

namespace {

// Each work screen plugs its class in here, e.g.
//   {FrameBatchPayName, [](TfrmMain* owner) -> WorkFrame* { return new TfrmBatchPay(owner); }},
std::map<std::string, FrameFactory, std::less<>>& Factories() {
  static std::map<std::string, FrameFactory, std::less<>> factories = {
      {FrameBatchPayName, [](TfrmMain* owner) -> WorkFrame* { return new TfrmBatchPay(owner); }},
      {FrameBatchTransferName,
       [](TfrmMain* owner) -> WorkFrame* { return new TfrmBatchTransfer(owner); }},
      {FrameDictConfigName,
       [](TfrmMain* owner) -> WorkFrame* { return new TfrmDictConfig(owner); }},
  };
  return factories;
}

}  // namespace

FrameFactory FrameFactoryFor(std::string_view name) {
  auto& factories = Factories();
  auto it = factories.find(name);
  return it == factories.end() ? FrameFactory() : it->second;
}

FrameFactory SetFrameFactory(std::string_view name, FrameFactory factory) {
  // For a new name, operator[] inserts an empty slot, so the returned previous factory is empty.
  FrameFactory& slot = Factories()[std::string(name)];
  FrameFactory previous = std::move(slot);
  slot = std::move(factory);
  return previous;
}

}  // namespace vz

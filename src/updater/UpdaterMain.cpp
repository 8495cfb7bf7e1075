// The updater program: see updater/Updater.h.

#include <string>
#include <vector>

#include "updater/Updater.h"

int main(int argc, char** argv) {
  return vz::updater::RunUpdater(std::vector<std::string>(argv + 1, argv + argc));
}

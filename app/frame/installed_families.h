#pragma once

#include <vector>

// Hands the test catalogue the register function of every test family that
// is part of this build. Call before BuildTestCatalogue.
void InstallTestFamilies();
// The id of every test those families register, in catalogue order: the
// catalogue is built for the count and cleared again. For sweeps that make
// one test case of each test.
std::vector<int> InstalledTestIds();

#pragma once
// Program runs of the tests start past the terms-consent panel: the store named with --prefs has the
// terms accepted, as it has on every device after its first start.
// Only the consent panel's own tests start as a player's very first start does.
#include <string>
#include <vector>

namespace testsupport {

// The --prefs file of a command line ("" when none is given).
std::string PrefsFileOf(const std::vector<std::string>& args);

// Makes the --prefs store of `args` with the terms accepted when it does not exist yet, or accepts them
// in a store a test made for the run (an SQLite file without the key); the path it made, to be taken
// back by ForgetFreshStore, or "".
std::string AcceptTermsInFreshStore(const std::vector<std::string>& args);

// Removes a store AcceptTermsInFreshStore made (and its journal files): after a run refused as a bad
// command line the folder is as the run found it.
void ForgetFreshStore(const std::string& made);

}  // namespace testsupport

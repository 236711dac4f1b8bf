#pragma once
// Puts every process-wide object of the session back to its state at process start: the session
// state, the live save record and its integrity key, the settings asset and the store identifiers,
// and the sound controller singleton. For tests; a test program registers it once:
//   static br::test::ResetRegistration sessionReset(&br::ResetSessionForTests);
namespace br {

void ResetSessionForTests();

}  // namespace br

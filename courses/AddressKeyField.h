#pragma once
// The address field of the person statistics and the activity overview: its key shown, its ID
// in TEnhEdit::LookupID. Leaving it looks the key up exactly, else offers the address search; a
// field left without a person is empty, so that it never stands for the previous one.

class TAdresse;
class TEnhEdit;

namespace qdl {

// The button: the address search with the typed key's "like" condition.
void chooseAddressKey(TAdresse& adresse, TEnhEdit* edit);
void leaveAddressKey(TAdresse& adresse, TEnhEdit* edit);

}  // namespace qdl

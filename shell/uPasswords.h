#pragma once
// Operator passwords as stored in Operator.PASSWD: an Argon2id string (libsodium), or in rows
// written before hashing, the password's ScrambleText form, which is replaced at the next login.

#include <QtCore/QString>

namespace qdl {

enum class PasswordMatch { NoMatch, Match, MatchOldForm };

// A fresh Argon2id string ("$argon2id$..."); raises std::runtime_error when libsodium cannot
// allocate the memory the hash needs.
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// MatchOldForm: the stored value is the scrambled form and matches; the caller re-hashes it.
PasswordMatch checkPassword(const QString& typed, const QString& stored);

}  // namespace qdl

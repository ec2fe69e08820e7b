#pragma once
// Operator passwords as stored in Operator.PASSWD: an Argon2id string (libsodium), or in rows
// written before hashing, the password's ScrambleText form, which is replaced at the next login.

#include "platform/sql/SqlConnection.h"

#include <QtCore/QString>

#include <cstdint>

namespace qdl {

enum class PasswordMatch { NoMatch, Match, MatchOldForm };

// What a new hash costs. The program hashes with libsodium's interactive limits; tests, which
// hash many throw-away passwords, choose the cheapest ones. A hash carries its own limits, so
// either kind is checked under any setting.
enum class PasswordHashCost { Interactive, Cheapest };
void setPasswordHashCost(PasswordHashCost cost);
PasswordHashCost passwordHashCost();

// A fresh Argon2id string ("$argon2id$..."); raises std::runtime_error when libsodium cannot
// allocate the memory the hash needs.
QString hashPassword(const QString& password);
bool isPasswordHash(const QString& stored);
// MatchOldForm: the stored value is the scrambled form and matches; the caller re-hashes it.
// Every check runs one Argon2id verification, the old form's against a hash no password matches,
// so that the time taken tells nothing about the stored form.
PasswordMatch checkPassword(const QString& typed, const QString& stored);
// The refusal of an operator who does not exist: one verification against that hash, so that it
// takes as long as the refusal of a known operator's wrong password.
void verifyUnknownOperator(const QString& typed);
// Argon2id verifications run by this process.
std::uint64_t passwordVerifications();

// Whether Operator.PASSWD is wide enough for a hash. A database of the oldest structure has
// VARCHAR(20) until the structure update after the login widens it; Firebird tells from its
// system tables, other servers count as wide. Throws db::SqlError.
bool passwordColumnHoldsHash(db::Connection& connection);
// What to store for `password`: its hash, or while the column cannot hold one, the old scrambled
// form, which the first login after the widening hashes.
QString storablePassword(const QString& password, bool columnHoldsHash);

}  // namespace qdl

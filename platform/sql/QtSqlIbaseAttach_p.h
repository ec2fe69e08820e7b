#pragma once
// The connect time-out of the attachments Qt's QIBASE plugin makes. The plugin takes no such
// option, and without it the client library waits minutes for a server that accepts the link
// but does not answer. The program therefore exports its own isc_attach_database, to which the
// plugin, loaded later, binds: while a scope lives on the calling thread, the time-out is added
// to the attach's parameters; every other attach reaches the client library unchanged.

namespace db::qtsql {

class IbaseAttachScope {
 public:
  // `connectTimeoutSeconds` zero or less: the client's own.
  explicit IbaseAttachScope(int connectTimeoutSeconds);
  ~IbaseAttachScope();
  IbaseAttachScope(const IbaseAttachScope&) = delete;
  IbaseAttachScope& operator=(const IbaseAttachScope&) = delete;

  int connectTimeoutSeconds() const { return seconds_; }

 private:
  int seconds_;
  const IbaseAttachScope* outer_;
};

}  // namespace db::qtsql

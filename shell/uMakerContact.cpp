/*
 * Holds one contact record for the whole process, replaced as a whole and seen through references
 * already handed out, and turns address text into a URL only for http or https with a host.
 */
#include "shell/uMakerContact.h"

namespace qdl {

namespace {
MakerContact& current() {
  static MakerContact contact;
  return contact;
}
}  // namespace

const MakerContact& makerContact() { return current(); }

void setMakerContact(const MakerContact& contact) { current() = contact; }

QUrl webAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || url.host().isEmpty() ||
      (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
    return {};
  return url;
}

}  // namespace qdl

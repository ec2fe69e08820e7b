#pragma once
// The main window's registry of live record objects: at most one per record class, created
// when an action first asks for it and forgotten when its last window closes. Record classes
// are reached through descriptors that each subsystem registers by an explicit call.

#include "framework/data/uBaseParameters.h"
#include "framework/data/uBaseVKey.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <memory>

namespace qdl {

// A record class as the actions know it: its stable name and how to make one.
struct RecordClass {
  QString name;
  std::function<std::unique_ptr<TBaseVKey>(db::Connection*)> create;

  template <class Record>
  static RecordClass Of() {
    return {Record::StaticClassName(), [](db::Connection* c) -> std::unique_ptr<TBaseVKey> {
              return createRecord<Record>(c);
            }};
  }
};

// How to make a record class without a visible key (plain tables written by another area).
using PlainRecordFactory = std::function<std::unique_ptr<TBase>(db::Connection*)>;

class RecordClassRegistry {
 public:
  static RecordClassRegistry& Instance();
  void Register(const RecordClass& recordClass);
  // Null when the class is unknown.
  const RecordClass* Find(const QString& name) const;
  // The names of the keyed classes, sorted.
  QStringList Names() const;
  // A record class without a visible key, known by its name only.
  void RegisterPlain(const QString& name, PlainRecordFactory factory);
  // A record of any registered class, keyed or plain; null when the name is unknown.
  std::unique_ptr<TBase> CreateRecord(const QString& name, db::Connection* connection) const;

 private:
  std::map<QString, RecordClass> classes_;
  std::map<QString, PlainRecordFactory> plainClasses_;
};

}  // namespace qdl

class TClassCollector {
 public:
  TClassCollector() = default;
  ~TClassCollector();
  TClassCollector(const TClassCollector&) = delete;
  TClassCollector& operator=(const TClassCollector&) = delete;

  // Brings up the search list or edit form of the class's live object, creating the object on
  // the default connection when none is live.
  void ShowBaseForm(const qdl::RecordClass& recordClass, int showMode,
                    std::unique_ptr<TBaseParameters> parameters = {});
  // Opens a window by form class: modal windows run modally (result: the modal result); other
  // windows are brought back when open, else created and shown (result 0). Report dialogs open
  // through the main window's report targets.
  int ShowForm(const QString& formClass, std::unique_ptr<TBaseParameters> parameters = {},
               bool modal = false);
  void RemoveBase(TCustomBase* sender);

  // Live record objects by class name; not owned (they end with their last window).
  const std::map<QString, TBaseVKey*>& Items() const { return items_; }

 private:
  std::map<QString, TBaseVKey*> items_;
};

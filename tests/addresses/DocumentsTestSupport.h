#pragma once
// The document folders' fixture: a private configuration (installation INI with the
// [Dokumentexplorer] keys of the case), a document root, a frozen clock, and recorders for the
// message dialogs, the password prompt, the desktop's opener and the mail hand-over.

#include "addresses/fDokumentenexplorer.h"
#include "base/uClock.h"
#include "base/uDataPaths.h"
#include "base/uMessageDialogs.h"
#include "framework/config/uIniFiles.h"
#include "framework/ui/ShellServices.h"
#include "platform/grid/GridView.h"
#include "platform/office/uShellOpen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

namespace documents_test {

struct Message {
  QString text;
  qdl::MsgDlgType type;
};

// Records every message; confirmations get the next scripted answer (Yes when none is left).
class ScriptedDialogs : public qdl::MessageDialogService {
 public:
  int Show(const QString& text, qdl::MsgDlgType type, std::uint32_t) override {
    messages.push_back({text, type});
    if (type != qdl::MsgDlgType::mtConfirmation) return qdl::mrOk;
    if (answers.empty()) return qdl::mrYes;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }
  QStringList Texts() const {
    QStringList texts;
    for (const Message& m : messages) texts << m.text;
    return texts;
  }
  std::vector<Message> messages;
  std::deque<int> answers;
};

// The password prompt answers from a script and counts how often it was shown.
class ScriptedPrompt : public qdl::ShellServices {
 public:
  QString ShowPasswordPrompt() override {
    ++shown;
    if (answers.empty()) return {};
    const QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
  int shown = 0;
  std::deque<QString> answers;
};

inline void writeFile(const QString& path, const QByteArray& content = "x") {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

inline QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool present(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

class DocumentsFixture : public testing::Test {
 protected:
  void SetUp() override {
    if (!qApp) {
      static int argc = 1;
      static char name[] = "test_addresses";
      static char* argv[] = {name, nullptr};
      new QApplication(argc, argv);
    }
    ASSERT_TRUE(temp.isValid());
    root = temp.filePath(QStringLiteral("root")) + u'/';
    ASSERT_TRUE(QDir().mkpath(root));
    qputenv("XDG_DATA_HOME", QFile::encodeName(temp.filePath(QStringLiteral("xdg"))));
    qdl::setDataFolder(temp.filePath(QStringLiteral("data")));
    qdl::setIniConfigFolder(temp.filePath(QStringLiteral("config")));
    QDir().mkpath(temp.filePath(QStringLiteral("config")));
    qdl::setMessageDialogService(dialogs);
    qdl::setShellServices(prompt);
    qdl::setClock([] {
      return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9));
    });
    office::setShellOpenHandler([this](const QUrl& url) {
      openedUrls << url;
      return true;
    });
  }
  void TearDown() override {
    explorer.reset();
    office::setShellOpenHandler({});
    qdl::setClock({});
    qdl::setShellServices(nullptr);
    qdl::setMessageDialogService(nullptr);
    qdl::finalizeIniFiles();
  }

  // The installation INI with these [Dokumentexplorer] lines (Pfad_Dokumente is the root
  // unless the lines name it).
  void writeSettings(const QByteArray& lines) {
    qdl::initializeIniFiles();
    QByteArray section = "[Dokumentexplorer]\n";
    if (!lines.contains("Pfad_Dokumente")) section += "Pfad_Dokumente=" + QFile::encodeName(root) + "\n";
    section += lines;
    writeFile(QDir(temp.filePath(QStringLiteral("config"))).filePath(QStringLiteral("Setting.Ini")), "");
    writeFile(QDir(temp.filePath(QStringLiteral("config"))).filePath(GlobalIniFileName()), section);
  }

  // A frame on the object "4711" of the group "Adressen", its documents page shown.
  TfrmDokumentenexplorer& openFrame(const QByteArray& settings = {}, bool specialRights = true,
                                    bool editable = true) {
    writeSettings(settings);
    explorer = std::make_unique<TfrmDokumentenexplorer>();
    explorer->Initialize(QStringLiteral("Adressen_Standard"), QString(), specialRights, QString());
    EXPECT_TRUE(explorer->OpenFolder(QStringLiteral("Adressen"), QStringLiteral("4711"), QString()));
    explorer->ShowFolder(editable);
    return *explorer;
  }

  // The captions the grid shows, in its order.
  QStringList gridCaptions() const {
    QStringList captions;
    const grid::MemoryModel* model = explorer->cxDateien->MemoryModel();
    for (int r = 0; r < model->rowCount(); ++r)
      captions << model->data(model->index(r, 2), Qt::DisplayRole).toString();
    return captions;
  }
  // The full paths of the grid's rows, in its order.
  QStringList gridPaths() const {
    QStringList paths;
    const grid::MemoryModel* model = explorer->cxDateien->MemoryModel();
    for (int r = 0; r < model->rowCount(); ++r)
      paths << model->data(model->index(r, 0), Qt::EditRole).toString();
    return paths;
  }
  QStringList treeNames(QTreeWidgetItem* node) const {
    QStringList names;
    for (int i = 0; i < node->childCount(); ++i) names << node->child(i)->text(qdl::tcName);
    return names;
  }
  QTreeWidgetItem* topNode() const { return explorer->cxStruktur->topLevelItem(0); }

  QTemporaryDir temp;
  QString root;
  std::shared_ptr<ScriptedDialogs> dialogs = std::make_shared<ScriptedDialogs>();
  std::shared_ptr<ScriptedPrompt> prompt = std::make_shared<ScriptedPrompt>();
  QList<QUrl> openedUrls;
  std::unique_ptr<TfrmDokumentenexplorer> explorer;
};

}  // namespace documents_test

// The areas' seam to the shell: without the shell every question gets the cautious answer; an
// installed answer is passed through until it is taken away again.

#include "framework/ui/ShellServices.h"
#include "framework/ui/fBaseChecks.h"

#include <gtest/gtest.h>

namespace test_shell_services {

class GrantingShell : public qdl::ShellServices {
 public:
  qdl::QuarnLink Quarn() const override { return {nullptr, true}; }
  bool LoadCurrentCompany(qdl::Interaction) override { return true; }
  void CheckSpecialRight(const QString& Name, const QString&, const QString&, bool& Enabled,
                         bool& Visible) override {
    Enabled = Name == QLatin1String("Granted");
    Visible = true;
  }
  QString ShowPasswordPrompt() override { return QStringLiteral("typed"); }
};

struct Answers {
  bool quarnConnected;
  bool company;
  bool enabled;
  bool visible;
  QString password;
};

Answers Ask() {
  qdl::ShellServices& shell = qdl::shellServices();
  Answers answers{};
  answers.quarnConnected = shell.Quarn().QuarnConnected;
  answers.company = shell.LoadCurrentCompany(qdl::Interaction::Silent);
  // Start from the opposite of the cautious answer, so that an answer left unset shows.
  answers.enabled = true;
  answers.visible = true;
  shell.CheckSpecialRight(QStringLiteral("Granted"), QStringLiteral("Caption"),
                          QStringLiteral("Category"), answers.enabled, answers.visible);
  answers.password = shell.ShowPasswordPrompt();
  return answers;
}

TEST(AddressCoreShellServices, AnswersCautiouslyWithoutTheShellAndPassesInstalledAnswersOn) {
  const Answers cautious = Ask();
  EXPECT_FALSE(cautious.quarnConnected);
  EXPECT_EQ(qdl::shellServices().Quarn().SQLConnectionQuarn, nullptr);
  EXPECT_FALSE(cautious.company);
  EXPECT_FALSE(cautious.enabled);
  EXPECT_FALSE(cautious.visible);
  EXPECT_TRUE(cautious.password.isEmpty());

  qdl::setShellServices(std::make_shared<GrantingShell>());
  const Answers installed = Ask();
  EXPECT_TRUE(installed.quarnConnected);
  EXPECT_TRUE(installed.company);
  EXPECT_TRUE(installed.enabled);
  EXPECT_TRUE(installed.visible);
  EXPECT_EQ(installed.password, QStringLiteral("typed"));

  qdl::setShellServices(nullptr);
  const Answers again = Ask();
  EXPECT_FALSE(again.quarnConnected);
  EXPECT_FALSE(again.enabled);
  EXPECT_TRUE(again.password.isEmpty());
}

}  // namespace test_shell_services

#include "platform/qt/QtDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace quavelin {
namespace {

TEST(QtFileFilter, TranslatesPairsIntoQtFilters)
{
    struct Case
    {
        const char *name;
        const char *pairs;
        const char *expected;
    };
    const Case cases[] = {
        {"description with its pattern", "Quavelin presets (*.qvp)|*.qvp",
         "Quavelin presets (*.qvp)"},
        {"description without pattern", "Presets|*.qvp", "Presets (*.qvp)"},
        {"all files", "Text files (*.txt)|*.txt|All files (*.*)|*.*",
         "Text files (*.txt);;All files (*)"},
        {"several patterns", "Images (*.bmp;*.dib)|*.bmp;*.dib", "Images (*.bmp *.dib)"},
        {"spaces around patterns", "Sound| *.wav ; *.mp3 ", "Sound (*.wav *.mp3)"},
        {"parentheses that are not the patterns", "Text (plain)|*.txt", "Text (plain) (*.txt)"},
        {"shown patterns differ", "Presets (*.qvp)|*.qvp;*.bak", "Presets (*.qvp) (*.qvp *.bak)"},
        {"empty description", "|*.lng", "(*.lng)"},
        {"empty filter", "", ""},
        {"description alone", "Everything", ""},
        {"last description alone", "Presets|*.qvp|Orphan", "Presets (*.qvp)"},
        {"pair without patterns", "Nothing||Presets|*.qvp", "Presets (*.qvp)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qtFileFilter(QString::fromUtf8(c.pairs)), QString::fromUtf8(c.expected))
            << c.name;
}

TEST(WithDefaultExtension, AddsTheExtensionOnlyToANameWithoutOne)
{
    struct Case
    {
        const char *name;
        const char *path;
        const char *ext;
        const char *expected;
    };
    const Case cases[] = {
        {"no extension", "/home/me/preset", "qvp", "/home/me/preset.qvp"},
        {"extension given with its dot", "/home/me/preset", ".qvp", "/home/me/preset.qvp"},
        {"same extension", "/home/me/preset.qvp", "qvp", "/home/me/preset.qvp"},
        {"other extension", "/home/me/preset.txt", "qvp", "/home/me/preset.txt"},
        {"dot in a folder name", "/home/me.d/preset", "qvp", "/home/me.d/preset.qvp"},
        {"trailing dot means none", "/home/me/preset.", "qvp", "/home/me/preset."},
        {"hidden file", "/home/me/.preset", "qvp", "/home/me/.preset"},
        {"no default", "/home/me/preset", "", "/home/me/preset"},
        {"folder", "/home/me/", "qvp", "/home/me/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(withDefaultExtension(QString::fromUtf8(c.path), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected))
            << c.name;
}

// What a message box showed, and the answer the user gives it.
struct SeenBox
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
};

// Answers the next message box, from inside its modal loop: clicks `button`, or presses Escape
// when it is NoButton.
void answerNextBox(SeenBox &seen, QMessageBox::StandardButton button)
{
    QTimer::singleShot(0, [&seen, button] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is open";
            // Close whatever box there is, so that the test ends.
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *other = qobject_cast<QMessageBox *>(widget))
                    other->done(QMessageBox::Ok);
            return;
        }
        seen = SeenBox {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
        if (button == QMessageBox::NoButton) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(box, &escape);
        } else {
            box->button(button)->click();
        }
    });
}

TEST(QtDialogs, MessageBoxesShowWhatTheyAreGivenAndReportTheAnswer)
{
    struct Case
    {
        const char *name;
        MessageButtons buttons;
        MessageIcon icon;
        QMessageBox::StandardButton press; // NoButton: Escape
        MessageResult expected;
        QMessageBox::Icon shownIcon;
        QMessageBox::StandardButtons shownButtons;
    };
    const auto yesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    const Case cases[] = {
        {"plain OK", MessageButtons::Ok, MessageIcon::None, QMessageBox::Ok, MessageResult::Ok,
         QMessageBox::NoIcon, QMessageBox::Ok},
        {"OK closed with Escape", MessageButtons::Ok, MessageIcon::Warning, QMessageBox::NoButton,
         MessageResult::Ok, QMessageBox::Warning, QMessageBox::Ok},
        {"yes", MessageButtons::YesNoCancel, MessageIcon::Question, QMessageBox::Yes,
         MessageResult::Yes, QMessageBox::Question, yesNoCancel},
        {"no", MessageButtons::YesNoCancel, MessageIcon::Question, QMessageBox::No,
         MessageResult::No, QMessageBox::Question, yesNoCancel},
        {"cancel", MessageButtons::YesNoCancel, MessageIcon::Question, QMessageBox::Cancel,
         MessageResult::Cancel, QMessageBox::Question, yesNoCancel},
        {"Escape cancels", MessageButtons::YesNoCancel, MessageIcon::Question,
         QMessageBox::NoButton, MessageResult::Cancel, QMessageBox::Question, yesNoCancel},
        {"error icon", MessageButtons::Ok, MessageIcon::Error, QMessageBox::Ok, MessageResult::Ok,
         QMessageBox::Critical, QMessageBox::Ok},
    };
    QtDialogs dialogs;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        answerNextBox(seen, c.press);
        EXPECT_EQ(dialogs.messageBox(QStringLiteral("Save the presets?"),
                                     QStringLiteral("Quavelin"), c.buttons, c.icon),
                  c.expected);
        EXPECT_EQ(seen.title, QStringLiteral("Quavelin"));
        EXPECT_EQ(seen.text, QStringLiteral("Save the presets?"));
        EXPECT_EQ(seen.icon, c.shownIcon);
        EXPECT_EQ(seen.buttons, c.shownButtons);
    }
}

TEST(QtDialogs, ErrorIsACriticalBoxWithOk)
{
    QtDialogs dialogs;
    SeenBox seen;
    answerNextBox(seen, QMessageBox::Ok);
    dialogs.showError(QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(seen.text, QStringLiteral("'x' is not a valid integer value"));
    EXPECT_EQ(seen.title, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
}

TEST(QtDialogs, AnOpenDialogThatRefusesReadOnlyFilesSaysSoAndAsksAgain)
{
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("locked.qvp"));
    const QString open = dir.filePath(QStringLiteral("open.qvp"));
    for (const QString &path : {locked, open}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // No write permission for anyone: read-only even for root.
    ASSERT_TRUE(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup));

    // The user picks the read-only file until told, then the other one. A driver answers
    // whatever modal window is open now.
    QString pick = locked;
    SeenBox seen;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            seen = SeenBox {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            pick = open;
            box->button(QMessageBox::Ok)->click();
        } else if (auto *dialog = qobject_cast<QFileDialog *>(modal);
                   dialog && dialog->isVisible()) {
            dialog->selectFile(pick);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    driver.start(20);
    QtDialogs dialogs;
    const std::optional<QString> chosen =
        dialogs.openFile(FileDialogOptions {QStringLiteral("Open preset"),
                                            QStringLiteral("Quavelin preset *.qvp|*.qvp"),
                                            {},
                                            dir.path(),
                                            {},
                                            true});
    EXPECT_EQ(chosen, open);
    EXPECT_EQ(seen.title, QStringLiteral("Open preset"));
    EXPECT_EQ(seen.text, locked + QStringLiteral("\nThis file is read-only. Choose another file."));
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    // Without the option the same file is taken as it is.
    pick = locked;
    EXPECT_EQ(dialogs.openFile(FileDialogOptions {QStringLiteral("Open"), {}, {}, dir.path()}),
              locked);
}

} // namespace
} // namespace quavelin

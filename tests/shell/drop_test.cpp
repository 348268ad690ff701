// Files dropped onto the analyser's windows: the first is read exactly as the "Read signal" command
// reads the file chosen in its dialog (the log, the current file and every field), the rest are
// counted in one line, and a drop without a local file is left alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QUrl>
#include <QWidget>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

#include "analyser/shell/commands.h"
#include "shellfixture.h"
#include "support/testsupport.h"

namespace {

std::array<plat::Form*, 9> allforms()
{
    return {fwave, fmessages, fpspectrum, fpwave, fpfft, fspectrum, ffilter, ffft, fsound};
}

// Everything a reading can change that a user sees: the log, the current file, the dialog's name,
// every edit field and radio button of every window, and which windows are shown.
struct Snapshot {
    std::vector<std::string> log;
    std::string currentfile, dialogname;
    std::map<std::string, std::string> fields;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot()
{
    Snapshot s{fmessages->tty1->lines(), state().currentfile, fwave->fio->fileName(), {}};
    for (plat::Form* f : allforms()) {
        const std::string form = f->name();
        s.fields[form + ".visible"] = f->visible() ? "1" : "0";
        for (auto* e : f->widget()->findChildren<QLineEdit*>())
            s.fields[form + "." + e->objectName().toStdString()] = e->text().toStdString();
        for (auto* r : f->widget()->findChildren<QRadioButton*>())
            s.fields[form + "." + r->parentWidget()->objectName().toStdString() + "." + r->text().toStdString()] =
                r->isChecked() ? "1" : "0";
    }
    return s;
}

// A drop of the urls onto the widget, as the toolkit delivers it after the drag entered.
bool drop(QWidget* target, const QList<QUrl>& urls, const QString& text = {})
{
    QMimeData mime;
    if (!urls.isEmpty())
        mime.setUrls(urls);
    if (!text.isEmpty())
        mime.setText(text);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted() && enter.isAccepted();
}

QUrl fileurl(const std::string& name)
{
    return QUrl::fromLocalFile(QString::fromStdString(name));
}

class DropTest : public ShellTest {
protected:
    // A fresh analyser, as each test starts with.
    void restart()
    {
        TearDown();
        SetUp();
    }
    // What command 1 leaves when the dialog answers with the name.
    Snapshot afterReadSignal(const std::string& name)
    {
        restart();
        plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return std::optional<std::string>(name); });
        fwave->clickMenuItem("Readsignal1");
        plat::OpenDialog::setAnswer(nullptr);
        return snapshot();
    }
    std::string soxfile(const std::string& file)
    {
        const std::string name = dir.file(file);
        const std::string cmd = "sox -n -r 11025 -b 16 -c 1 " + name + " synth 0.25 sine 440 vol 0.5";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return name;
    }
    testsupport::TempDir dir;
};

}  // namespace

TEST_F(DropTest, ADroppedWavFileOnAnyWindowIsReadAsCommandOneReadsIt)
{
    const std::string name = soxfile("tone.wav");
    const Snapshot expected = afterReadSignal(name);
    ASSERT_FALSE(expected.log.empty());
    ASSERT_EQ(expected.currentfile, name);
    for (int i = 0; i < 9; ++i) {
        restart();
        plat::Form* form = allforms()[static_cast<size_t>(i)];
        // The window's own widget, and a control inside it where it has one (the drop is the window's).
        QWidget* target = form->widget();
        if (auto edits = target->findChildren<QLineEdit*>(); !edits.isEmpty())
            target = edits.front();
        EXPECT_TRUE(drop(target, {fileurl(name)})) << form->name();
        EXPECT_EQ(snapshot(), expected) << form->name();
    }
}

TEST_F(DropTest, OfSeveralFilesTheFirstIsReadAndOneLineCountsTheOthers)
{
    const std::string first = soxfile("first.wav"), second = soxfile("second.wav");
    Snapshot expected = afterReadSignal(first);
    expected.log.push_back("2 more dropped files ignored: only the first is read");
    restart();
    // A web address among them is no local file and is left out of the drop.
    EXPECT_TRUE(
        drop(fwave->widget(),
             {fileurl(first), QUrl("https://example.org/x.wav"), fileurl(second), fileurl(dir.file("missing.wav"))}));
    EXPECT_EQ(snapshot(), expected);

    // One other file is counted in the singular.
    expected.log.back() = "1 more dropped file ignored: only the first is read";
    restart();
    EXPECT_TRUE(drop(fwave->widget(), {fileurl(first), fileurl(second)}));
    EXPECT_EQ(snapshot(), expected);
}

TEST_F(DropTest, ADropWithoutALocalFileDoesNothing)
{
    const Snapshot before = snapshot();
    EXPECT_FALSE(drop(fwave->widget(), {QUrl("https://example.org/tone.wav")}));
    EXPECT_FALSE(drop(fpwave->widget(), {}, "some text"));
    EXPECT_FALSE(drop(fmessages->widget(), {QUrl("ftp://host/x.wav"), QUrl("mailto:a@b.c")}));
    EXPECT_EQ(snapshot(), before);
}

// A folder, a named pipe and a file that is no WAV file give the reader's own lines, as command 1
// does with that name, and the pipe is never waited on.
TEST_F(DropTest, BadFilesGiveWhatCommandOneGives)
{
    const std::string pipe = dir.file("pipe.wav"), folder = dir.file("folder.wav"), text = dir.file("notes.wav");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    testsupport::writeFile(text, {'h', 'e', 'l', 'l', 'o', '\n'});
    for (const std::string& name : {folder, pipe, text}) {
        Snapshot expected;
        EXPECT_FALSE(testsupport::waitsOnFifo(pipe, [&] { expected = afterReadSignal(name); })) << name;
        ASSERT_FALSE(expected.log.empty()) << name;
        restart();
        EXPECT_FALSE(testsupport::waitsOnFifo(pipe, [&] { drop(ffilter->widget(), {fileurl(name)}); })) << name;
        EXPECT_EQ(snapshot(), expected) << name;
    }
}

// A file named on the command line is read at start-up, after the version and palette lines, as
// command 1 reads the same name from its dialog; so are names that no reading can take (missing, a
// folder, a pipe, control characters): the reader's own lines, and a pipe never waits for a writer.
TEST_F(DropTest, AFileOnTheCommandLineIsReadAtStartUpAsCommandOneReadsIt)
{
    const std::string fifo = dir.file("pipe.wav");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string named[] = {soxfile("tone.wav"), dir.file("missing.wav"), dir.path(), fifo,
                                 dir.file("line\nbreak\t.wav")};
    for (const std::string& name : named) {
        SCOPED_TRACE(name);
        restart();
        firstactivation();
        plat::OpenDialog::setAnswer([&](const plat::OpenDialog&) { return std::optional<std::string>(name); });
        fwave->clickMenuItem("Readsignal1");
        plat::OpenDialog::setAnswer(nullptr);
        Snapshot expected = snapshot();
        expected.log.push_back("1 more file on the command line ignored: only the first is read");

        restart();
        readatstart({name, named[0]});
        firstactivation();
        EXPECT_EQ(snapshot(), expected);
    }
}

/*
 * Drives the clean flow from its list of paths to its final outcome and checks what the user would
 * see at each file. `Flow` wires a real controller and cleaning service to the model, with a fake
 * store in place of the library and a temporary folder for the cleaned copies. Cleaning answers
 * asynchronously, so the tests call `start`, wait with `cleaned()`, act on the current file, and
 * then poll for the index, the outcome or an empty folder. One test uses real photos and the
 * standard handlers; several others use a handler that blocks until the test releases it, which
 * fixes the moment a clean may finish.
 */
#include "core/errors.h"
#include "core/l10n/app_strings.h"
#include "features/cleaner/application/cleaner_controller.h"
#include "features/cleaner/data/file_io.h"
#include "features/cleaner/presentation/clean_flow_model.h"
#include "support/eventually.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

// One request as the store received it. The arguments are copied so that they can be compared
// after the flow has moved on to another file.
struct StoreCall {
    QString original, cleaned;
    bool replace;
    std::optional<QString> folder;
    // Sampled during the call, because the flow deletes the copy afterwards and a check made at
    // the end of the test would find nothing.
    bool copyPresent; // the cleaned copy still existed when the store was asked
};

// Records what the flow asks the library to store; fails for the originals in `failing`.
class FakeStore : public CleanedCopyStore {
public:
    std::vector<StoreCall> calls;
    QStringList failing;

    // The `co_return` makes this a coroutine, so the exception below is kept in the task and
    // reaches the flow when it awaits the result, not at the call itself.
    QCoro::Task<QString> storeCleaned(QString originalPath, QString cleanedPath, bool replace,
                                      std::optional<QString> parentDir, bool) override
    {
        // Recorded before the failure check, so a refused request still counts: the store error
        // test expects two calls although one of them threw.
        calls.push_back({originalPath, cleanedPath, replace, parentDir, QFileInfo::exists(cleanedPath)});
        if (failing.contains(originalPath))
            throw AppError(AppError::Kind::writeFailed, u"disk full"_s);
        // Nothing is written to disk here. A copy that disappears from the temporary folder was
        // therefore removed by the code under test, not moved away by the store.
        co_return originalPath;
    }
    QCoro::Task<QString> storeCleanedIn(QString, QString, QString, bool) override { co_return QString(); }
};

// Returns the tool's standard output, or nothing when the run failed. A tool that succeeds
// silently gives an empty array inside a filled optional, which still passes `EXPECT_TRUE`.
std::optional<QByteArray> runTool(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // A tool that cannot start or runs past 60 seconds fails the first test. The exit code has a
    // meaning only after a normal exit, so the exit status is looked at before it.
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return p.readAllStandardOutput();
}

bool haveTools()
{
    for (const char *tool : {"convert", "cjpeg", "exiftool"}) {
        // `findExecutable` searches the PATH and gives an empty string when the tool is not there,
        // so one missing tool is enough for a false answer.
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return false;
    }
    return true;
}

// Small JPEGs from cjpeg with a GPS position and a camera written by exiftool.
QStringList makeTaggedPhotos(const QString &folder, int n)
{
    // One source image serves all the photos, so they differ by name and not by pixels.
    const QString ppm = folder + u"/source.ppm"_s;
    EXPECT_TRUE(runTool(u"convert"_s, {u"-size"_s, u"48x32"_s, u"plasma:fractal"_s, u"-depth"_s, u"8"_s,
                                       u"ppm:"_s + ppm}));
    QStringList photos;
    for (int i = 0; i < n; ++i) {
        const QString jpg = folder + u"/photo%1.jpg"_s.arg(i);
        EXPECT_TRUE(runTool(u"cjpeg"_s, {u"-outfile"_s, jpg, ppm}));
        // `-overwrite_original` stops exiftool from leaving a backup beside each photo. The
        // hemisphere goes in its own tag, which is why each coordinate is written as a positive
        // number plus a reference.
        EXPECT_TRUE(runTool(u"exiftool"_s, {u"-q"_s, u"-overwrite_original"_s, u"-Make=Canon"_s,
                                            u"-GPSLatitude=18.91"_s, u"-GPSLatitudeRef=S"_s,
                                            u"-GPSLongitude=47.53"_s, u"-GPSLongitudeRef=E"_s, jpg}));
        photos << jpg;
    }
    QFile::remove(ppm);
    return photos;
}

// A JPEG "handler" whose clean waits for the test's go-ahead, so the flow can be closed meanwhile.
class GatedHandler : public blanqo::FormatHandler {
public:
    // Counts permits: one clean uses one permit, and a permit released early is kept, so
    // `release(2)` before the start lets two cleans pass without blocking. Mutable because
    // `sanitize` is const.
    mutable QSemaphore gate;
    // Atomic because the clean runs while the test's thread goes on and polls this flag.
    mutable std::atomic<bool> wrote{false};

    blanqo::HandlerResult sanitize(const std::filesystem::path &input, const std::filesystem::path &output,
                                   const blanqo::CleanOptions &) const override
    {
        // The ten second limit turns a forgotten release into an exception, so the test fails
        // instead of hanging.
        if (!gate.tryAcquire(1, 10000))
            throw std::runtime_error("never released");
        blanqo::writeFileBytes(output, blanqo::readFileBytes(input));
        // Set after the write, so a test that sees true knows the output file has already been
        // created.
        wrote = true;
        return {};
    }
    // Reports no findings, so with this handler a copied file passes as clean and the flow offers
    // it for storing.
    blanqo::HandlerResult scan(const std::filesystem::path &, const blanqo::CleanOptions &) const override
    {
        return {};
    }
};

// Member order matters. Members are destroyed in reverse, so the spies and the model go before the
// strings and the controller the model points to, the controller goes before the store, and the
// folder is removed last.
struct Flow {
    QTemporaryDir dir;
    QString temporary = dir.filePath(u"blanqo"_s);
    FakeStore store;
    AppStrings strings{u"en"_s};
    std::unique_ptr<CleanerController> controller;
    CleanFlowModel model;
    std::unique_ptr<QSignalSpy> messages, finished;

    // An empty folder name selects the default one inside `dir`. Passing a table replaces the real
    // handlers, and that table's handler has to be declared before the `Flow` so that it outlives
    // it.
    explicit Flow(const blanqo::HandlerTable &handlers = blanqo::HandlerTable::standard())
        : Flow(QString(), handlers)
    {
    }
    Flow(QString temporaryFolder, const blanqo::HandlerTable &handlers)
    {
        // Must be settled before the service is built, since the service receives the path in its
        // constructor.
        if (!temporaryFolder.isEmpty())
            temporary = temporaryFolder;
        controller = std::make_unique<CleanerController>(
            std::make_shared<MetadataCleanerService>(temporary, handlers), &store);
        model.setController(controller.get());
        model.setStrings(&strings);
        model.setFolder(dir.path());
        // The spies are attached before any test can call `start`, so no signal of the flow is
        // missed.
        messages = std::make_unique<QSignalSpy>(&model, &CleanFlowModel::message);
        finished = std::make_unique<QSignalSpy>(&model, &CleanFlowModel::finished);
    }

    // Writes a file into the flow's folder and returns its path. The local `QFile` closes on
    // return, so the bytes are on disk before the flow opens the file.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    void start(const QStringList &paths)
    {
        model.setPaths(paths);
        model.start();
    }
    // The current file's clean has answered.
    bool cleaned() { return eventually([&] { return !model.cleaning() && !model.saving(); }); }
    // Polls because a copy may be deleted after the call that caused it has returned. A folder
    // that was never created also lists no files and passes.
    bool temporaryEmpty()
    {
        return eventually([&] { return QDir(temporary).entryList(QDir::Files).isEmpty(); });
    }
    // An empty map means either that the flow has not finished or that it finished with an invalid
    // value. Tests that need to tell these apart look at the spy itself.
    QVariantMap outcome() const { return finished->isEmpty() ? QVariantMap() : finished->last().at(0).toMap(); }
};

} // namespace

TEST(CleanFlowModel, KeepsReplacesAndSkipsRealPhotosAndLeavesNoCopyBehind)
{
    // A missing tool fails the test and leaves it at once; it is not counted as skipped.
    if (!haveTools())
        GTEST_FAIL() << "convert, cjpeg and exiftool are needed (scripts/bootstrap installs them)";
    Flow f;
    const QStringList photos = makeTaggedPhotos(f.dir.path(), 3);
    f.start(photos);

    // Pairs the action for each photo with the title expected before that action runs, so a step
    // that moves the flow on too early shows up as a wrong title.
    struct Step {
        void (CleanFlowModel::*action)();
        const char *title;
    } const steps[] = {{&CleanFlowModel::keepCopy, "Image 1 of 3"},
                       {&CleanFlowModel::replaceOriginal, "Image 2 of 3"},
                       {&CleanFlowModel::skip, "Image 3 of 3"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(f.cleaned());
        EXPECT_EQ(f.model.index(), i);
        EXPECT_EQ(f.model.currentPath(), photos[i]);
        EXPECT_EQ(f.model.currentName(), u"photo%1.jpg"_s.arg(i));
        EXPECT_EQ(f.model.title(), QString::fromLatin1(steps[i].title));
        EXPECT_EQ(f.model.report().value(u"status"_s), u"verifiedClean"_s);
        EXPECT_FALSE(f.model.expanded()); // a verified clean keeps its card closed
        EXPECT_TRUE(f.model.canStore());
        EXPECT_EQ(f.model.skipLabel(), u"Skip"_s);
        (f.model.*steps[i].action)();
    }
    ASSERT_TRUE(eventually([&] { return !f.finished->isEmpty(); }));
    // The skipped third photo adds to neither count.
    EXPECT_EQ(f.outcome(), (QVariantMap{{u"copied"_s, 1}, {u"replaced"_s, 1}}));
    EXPECT_TRUE(f.model.disposed());
    EXPECT_TRUE(f.messages->isEmpty());

    ASSERT_EQ(f.store.calls.size(), 2u);
    // Call 0 comes from `keepCopy` and call 1 from `replaceOriginal`, so `replace` is true only
    // for index 1.
    for (int i = 0; i < 2; ++i) {
        const StoreCall &call = f.store.calls[size_t(i)];
        EXPECT_EQ(call.original, photos[i]);
        EXPECT_EQ(call.replace, i == 1);
        EXPECT_EQ(call.folder, f.dir.path());
        EXPECT_TRUE(call.copyPresent);
        EXPECT_EQ(QFileInfo(call.cleaned).absolutePath(), QFileInfo(f.temporary).absoluteFilePath());
    }
    EXPECT_TRUE(f.temporaryEmpty());
}

TEST(CleanFlowModel, AStoreErrorCountsNothingShowsTheGenericTextAndMovesOn)
{
    GatedHandler handler;
    handler.gate.release(2);
    blanqo::HandlerTable table;
    table.set(blanqo::MediaFormat::jpeg, &handler);
    Flow f(table);
    const QStringList paths{f.file(u"a.jpg"_s, QByteArray::fromHex("ffd8ffd9")),
                            f.file(u"b.jpg"_s, QByteArray::fromHex("ffd8ffd9"))};
    // Only the first file is refused, which shows that an error on one file does not spoil the
    // next.
    f.store.failing = {paths[0]};
    f.start(paths);

    ASSERT_TRUE(f.cleaned());
    f.model.keepCopy();
    // The index moves to the second file even though the first was not stored.
    ASSERT_TRUE(eventually([&] { return f.model.index() == 1; }));
    ASSERT_EQ(f.messages->size(), 1);
    // The store's own text, "disk full", is not shown to the user.
    EXPECT_EQ(f.messages->first().at(0).toString(), u"Something went wrong."_s);
    EXPECT_EQ(f.model.copied() + f.model.replaced(), 0);

    ASSERT_TRUE(f.cleaned());
    f.model.keepCopy();
    ASSERT_TRUE(eventually([&] { return !f.finished->isEmpty(); }));
    EXPECT_EQ(f.outcome(), (QVariantMap{{u"copied"_s, 1}, {u"replaced"_s, 0}}));
    EXPECT_EQ(f.store.calls.size(), 2u);
    EXPECT_EQ(f.messages->size(), 1);
    EXPECT_TRUE(f.temporaryEmpty());
}

TEST(CleanFlowModel, ClosingWhileCleaningDeletesTheCopyThatArrivesLate)
{
    GatedHandler handler;
    blanqo::HandlerTable table;
    table.set(blanqo::MediaFormat::jpeg, &handler);
    Flow f(table);
    // No permit has been released, so the clean is held inside the handler and the checks below
    // see the model while it is cleaning.
    f.start({f.file(u"a.jpg"_s, QByteArray::fromHex("ffd8ffd9"))});
    EXPECT_TRUE(f.model.cleaning());
    EXPECT_FALSE(f.model.canSkip());

    // Nothing was saved before closing, so the returned value is invalid rather than a map of
    // zeros.
    EXPECT_FALSE(f.model.close().isValid());
    EXPECT_TRUE(f.model.disposed());
    handler.gate.release();
    // Waiting for the write first is essential: before it the folder is empty anyway, and the next
    // check would pass without testing the deletion.
    ASSERT_TRUE(eventually([&] { return handler.wrote.load(); }));
    EXPECT_TRUE(f.temporaryEmpty());
    EXPECT_TRUE(f.model.report().isEmpty());
    EXPECT_TRUE(f.finished->isEmpty());
    EXPECT_TRUE(f.store.calls.empty());
}

TEST(CleanFlowModel, ClosingAfterACleanDeletesTheCopyOnShowAndKeepsWhatWasSaved)
{
    GatedHandler handler;
    handler.gate.release(2);
    blanqo::HandlerTable table;
    table.set(blanqo::MediaFormat::jpeg, &handler);
    Flow f(table);
    f.start({f.file(u"a.jpg"_s, QByteArray::fromHex("ffd8ffd9")), f.file(u"b.jpg"_s, QByteArray::fromHex("ffd8ffd9"))});
    ASSERT_TRUE(f.cleaned());
    // This first file is saved, so the close below has something to report.
    f.model.replaceOriginal();
    ASSERT_TRUE(eventually([&] { return f.model.index() == 1; }));
    ASSERT_TRUE(f.cleaned());
    ASSERT_TRUE(f.model.hasCleanedCopy());

    // Closing returns the counts reached so far: one original replaced, and nothing for the copy
    // still on show.
    EXPECT_EQ(f.model.close().toMap(), (QVariantMap{{u"copied"_s, 0}, {u"replaced"_s, 1}}));
    EXPECT_FALSE(f.model.canStore());
    f.model.keepCopy(); // nothing happens once closed
    EXPECT_EQ(f.store.calls.size(), 1u);
    EXPECT_TRUE(f.temporaryEmpty());
}

// The left action reads "Cancel" on the last file until a cleaned copy exists; skipping every
// file ends with nothing, so the library shows no summary.
TEST(CleanFlowModel, LeftActionIsCancelOnlyOnTheLastFileWithoutACopy)
{
    GatedHandler handler;
    blanqo::HandlerTable table;
    table.set(blanqo::MediaFormat::jpeg, &handler);
    const QByteArray jpeg = QByteArray::fromHex("ffd8ffd9");
    const QByteArray text = "plain words";

    // Each case traces the label file by file. For "text then photo", the text is not last and
    // reads "Skip" throughout; the photo is last and changes from "Cancel" to "Skip" when its copy
    // arrives.
    struct Case {
        const char *name;
        std::vector<QByteArray> files;
        // Per file: the label while cleaning, then once the report is in.
        std::vector<std::pair<QString, QString>> labels;
        QString title;
    } const cases[] = {
        {"one photo", {jpeg}, {{u"Cancel"_s, u"Skip"_s}}, u"Blanqo"_s},
        {"one text file", {text}, {{u"Cancel"_s, u"Cancel"_s}}, u"Blanqo"_s},
        {"text then photo", {text, jpeg}, {{u"Skip"_s, u"Skip"_s}, {u"Cancel"_s, u"Skip"_s}}, u"Image 1 of 2"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Flow f(table);
        QStringList paths;
        for (size_t i = 0; i < c.files.size(); ++i)
            paths << f.file(u"f%1.%2"_s.arg(i).arg(c.files[i] == jpeg ? u"jpg"_s : u"txt"_s), c.files[i]);
        f.model.setPaths(paths);
        EXPECT_EQ(f.model.title(), c.title);
        f.model.start();
        for (size_t i = 0; i < c.files.size(); ++i) {
            // Read before the permit is released, so a photo is certainly still being cleaned at
            // this point.
            EXPECT_EQ(f.model.skipLabel(), c.labels[i].first);
            if (c.files[i] == jpeg)
                handler.gate.release();
            ASSERT_TRUE(f.cleaned());
            EXPECT_EQ(f.model.skipLabel(), c.labels[i].second);
            EXPECT_EQ(f.model.canStore(), c.files[i] == jpeg);
            // Anything short of a verified clean opens its card.
            EXPECT_EQ(f.model.expanded(), c.files[i] != jpeg);
            // On the last file this also ends the flow, and the check after the loop expects the
            // finished signal without any waiting.
            f.model.skip();
        }
        ASSERT_EQ(f.finished->size(), 1);
        // With no copy and no replacement the outcome is an invalid value, the same as when
        // closing before anything was saved.
        EXPECT_FALSE(f.finished->first().at(0).isValid());
        EXPECT_TRUE(f.store.calls.empty());
        EXPECT_TRUE(f.temporaryEmpty());
    }
}

TEST(CleanFlowModel, ACleanThatThrowsGivesAFailedReportWithoutCopy)
{
    // The temporary folder cannot be made under a plain file: the service throws.
    QTemporaryDir blocker;
    const QString plain = blocker.filePath(u"plain"_s);
    {
        QFile file(plain);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    Flow f(plain + u"/blanqo"_s, blanqo::HandlerTable::standard());
    f.start({f.file(u"a.jpg"_s, QByteArray::fromHex("ffd8ffd9"))});
    ASSERT_TRUE(f.cleaned());

    const QVariantMap report = f.model.report();
    EXPECT_EQ(report.value(u"status"_s), u"failed"_s);
    // The name ends in `.jpg`, but the service threw before giving a report, so the format stays
    // unknown.
    EXPECT_EQ(report.value(u"format"_s), u"unknown"_s);
    EXPECT_FALSE(report.contains(u"outputPath"_s));
    EXPECT_TRUE(f.model.expanded());
    EXPECT_FALSE(f.model.canStore());
    EXPECT_EQ(f.model.skipLabel(), u"Cancel"_s);
    // The failure is told through the report and its opened card, not through a message.
    EXPECT_TRUE(f.messages->isEmpty());
}

/*
 * Checks how a share request is filtered, handed to the platform gateway and reported back, using
 * a recording gateway and a made-up disk in place of the real ones. Paths first go through the
 * existence test and a check of their type; what is left either reaches the gateway or ends the
 * request early with an outcome of its own. The gateway's answer, or its exception, then decides
 * the final outcome. One test walks a table of requests with a new service for each, another keeps
 * a request open to check the busy state, and the last covers MIME types alone. The moc include at
 * the end is needed because a Q_OBJECT class is defined in this source file.
 */
#include "core/share/content_share_service.h"

#include "support/await.h"
#include "support/eventually.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The arguments of one share() call as they arrived, kept so that tests can compare them after the
// request has ended.
struct Call {
    QList<ShareFile> files;
    std::optional<QRectF> origin;
    QString text;
    QString title;
};

// Answers with `status`, throws when asked to, or waits for release() when `hold` is set.
class FakeGateway : public QObject, public ShareGateway {
    Q_OBJECT
public:
    // Returned only when `fail` is false; an exception takes its place otherwise.
    ShareGatewayStatus status = ShareGatewayStatus::success;
    bool fail = false;
    bool hold = false;
    QList<Call> calls;

    QCoro::Task<ShareGatewayStatus> share(QList<ShareFile> files, std::optional<QRectF> origin, QString text,
                                          QString title) override
    {
        // Recorded before any wait or throw, so held and failing requests count as calls too.
        calls.append({files, origin, text, title});
        if (hold) {
            // A signal is not remembered, so a test must emit released() only once the request is
            // waiting here.
            auto released = qCoro(this, &FakeGateway::released);
            co_await std::move(released);
        }
        // Not an AppError on purpose of the check: the service has to turn a plain standard
        // exception into a failure outcome.
        if (fail)
            throw std::runtime_error("the share sheet is gone");
        co_return status;
    }

signals:
    void released();
};

// The files that exist; a path containing "explode" makes the test throw. Notes whether it ran
// on the interface thread.
struct FakeDisk {
    QSet<QString> files;
    // Shared with the functions made by test(), which may run on another thread; hence the atomic
    // counter, and a pointer that stays valid in each copy.
    std::shared_ptr<std::atomic<int>> onUiThread = std::make_shared<std::atomic<int>>(0);

    ContentShareService::ExistenceTest test() const
    {
        // Captures copies instead of `this`, so the function does not depend on the lifetime of
        // this object. Changes to `files` after this call do not reach it.
        return [files = files, onUi = onUiThread](const QString &path) {
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*onUi;
            // Comes before the lookup: "/w/explode.jpg" is in kDisk, so only the exception can
            // make it count as missing.
            if (path.contains(QStringLiteral("explode")))
                throw std::runtime_error("stat failed");
            return files.contains(path);
        };
    }
};

// The pdf and the 3gp exist, so rows that skip them test the type check and not the existence
// test. Upper-case extensions are there to test matching without regard to case.
const QSet<QString> kDisk{"/w/a.jpg", "/w/b.PNG", "/w/c.mp4", "/w/d.MOV", "/w/e.gif", "/w/f.pdf",
                          "/w/g.3gp", "/w/explode.jpg", "/w/h.heic"};

// Rows are filled by position, so the order of the fields must match the table. Trailing fields
// with defaults may be left out.
struct Case {
    const char *name;
    QStringList paths;
    QString text;
    ShareGatewayStatus status = ShareGatewayStatus::success;
    bool gatewayThrows = false;
    ShareOutcome outcome;
    // Counts blank and missing paths as well as existing files of a type that is not accepted.
    int skipped = 0;
    // "name mime" per file handed over, in order; empty when the gateway must not be asked.
    QStringList handed{};
    // Expected only when images and videos are mixed; every other row leaves both lists empty, and
    // the result must too.
    QStringList images{};
    QStringList videos{};
};

// Turns the list into one line such as "a.jpg image/jpeg, b.PNG image/png", so a single comparison
// covers order, names and types.
QString describe(const QList<ShareFile> &files)
{
    QStringList out;
    for (const auto &file : files)
        out.append(file.name + u' ' + file.mimeType);
    return out.join(u", ");
}

TEST(ContentShareService, SortsChecksAndReports)
{
    using O = ShareOutcome;
    using S = ShareGatewayStatus;
    // In the row with five paths, two are blank, one is missing and one is a pdf: 4 skipped, a.jpg
    // shared. The mixed row skips its pdf, returns the two images and the video in separate lists,
    // and never asks the gateway. A caption does not rescue a request whose paths are all invalid.
    const QList<Case> cases{
        {"nothing at all", {}, {}, S::success, false, O::noContent},
        {"blank text only", {}, u" \n\t"_s, S::success, false, O::noContent},
        {"text alone is shared as is", {}, u"  Hello\n"_s, S::success, false, O::success, 0, {}},
        {"blank, missing and pdf skipped, image kept",
         {u""_s, u"  "_s, u"/w/gone.jpg"_s, u"/w/f.pdf"_s, u"/w/a.jpg"_s}, {}, S::success, false, O::success, 4,
         {u"a.jpg image/jpeg"_s}},
        {"a failing existence test counts as missing", {u"/w/explode.jpg"_s, u"/w/e.gif"_s}, {}, S::success, false,
         O::success, 1, {u"e.gif image/gif"_s}},
        {"only invalid paths, even with a text", {u"/w/gone.jpg"_s}, u"caption"_s, S::success, false,
         O::noValidFiles, 1},
        {"a 3gp file is no library video", {u"/w/g.3gp"_s, u"/w/f.pdf"_s}, {}, S::success, false, O::noValidFiles, 2},
        {"images and videos mixed", {u"/w/c.mp4"_s, u"/w/a.jpg"_s, u"/w/f.pdf"_s, u"/w/b.PNG"_s}, u"t"_s,
         S::success, false, O::mixedMediaNeedsChoice, 1, {}, {u"/w/a.jpg"_s, u"/w/b.PNG"_s}, {u"/w/c.mp4"_s}},
        {"images keep their order and types", {u"/w/h.heic"_s, u"/w/b.PNG"_s, u"/w/a.jpg"_s}, u"t"_s,
         S::success, false, O::success, 0, {u"h.heic image/heic"_s, u"b.PNG image/png"_s, u"a.jpg image/jpeg"_s}},
        {"videos alone", {u"/w/d.MOV"_s, u"/w/c.mp4"_s}, {}, S::success, false, O::success, 0,
         {u"d.MOV video/quicktime"_s, u"c.mp4 video/mp4"_s}},
        {"dismissed", {u"/w/a.jpg"_s, u"/w/gone.png"_s}, {}, S::dismissed, false, O::dismissed, 1,
         {u"a.jpg image/jpeg"_s}},
        {"an unknown answer counts as success", {u"/w/a.jpg"_s}, {}, S::unknown, false, O::success, 0,
         {u"a.jpg image/jpeg"_s}},
        {"a throwing gateway fails", {u"/w/a.jpg"_s}, u"t"_s, S::success, true, O::failure, 0,
         {u"a.jpg image/jpeg"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new gateway per row keeps `calls` limited to the request being checked.
        auto gateway = std::make_shared<FakeGateway>();
        gateway->status = c.status;
        gateway->fail = c.gatewayThrows;
        FakeDisk disk{kDisk};
        ContentShareService service(gateway, disk.test());
        const QRectF origin(10, 20, 30, 40);

        const ShareResult result = awaitSync(service.shareContent(c.paths, c.text, u"Share"_s, origin));

        EXPECT_EQ(shareOutcomeName(result.outcome), shareOutcomeName(c.outcome));
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.images, c.images);
        EXPECT_EQ(result.videos, c.videos);
        EXPECT_FALSE(service.busy());
        EXPECT_EQ(disk.onUiThread->load(), 0) << "the disk was asked on the interface thread";
        // Text shared alone has no files in `handed` yet does reach the gateway, so it needs its
        // own condition. Blank text and the mixed row give false, and then no call may be
        // recorded.
        const bool handedOver = !c.handed.isEmpty() || (c.paths.isEmpty() && !c.text.trimmed().isEmpty());
        ASSERT_EQ(gateway->calls.size(), handedOver ? 1 : 0);
        if (handedOver) {
            const Call &call = gateway->calls.first();
            EXPECT_EQ(describe(call.files), c.handed.join(u", "));
            // Trimming only decides whether the text is blank; "  Hello\n" must arrive with its
            // spaces and line feed.
            EXPECT_EQ(call.text, c.text);
            EXPECT_EQ(call.title, u"Share"_s);
            EXPECT_EQ(call.origin, std::optional<QRectF>(origin));
            for (const auto &file : call.files)
                EXPECT_TRUE(c.paths.contains(file.path)) << file.path.toStdString();
        }
    }
}

TEST(ContentShareService, SecondRequestWhileOneIsOpenIsBusy)
{
    auto gateway = std::make_shared<FakeGateway>();
    gateway->hold = true;
    FakeDisk disk{kDisk};
    ContentShareService service(gateway, disk.test());
    int busyChanges = 0;
    QObject::connect(&service, &ContentShareService::busyChanged, [&] { ++busyChanges; });

    std::optional<ShareResult> first;
    auto firstRun = [&]() -> QCoro::Task<void> { first = co_await service.shareContent({}, u"one"_s); }();
    // Holds without any wait in between: a request with text and no paths gets as far as the
    // gateway before control returns here.
    ASSERT_TRUE(service.busy());
    ASSERT_EQ(gateway->calls.size(), 1);

    // Refused at once instead of queued. The refusal must leave the gateway alone and must not
    // clear the busy state, which still belongs to the first request.
    const ShareResult second = awaitSync(service.shareContent({u"/w/a.jpg"_s}, u"two"_s));
    EXPECT_EQ(second.outcome, ShareOutcome::busy);
    EXPECT_EQ(gateway->calls.size(), 1);
    EXPECT_TRUE(service.busy());

    emit gateway->released();
    ASSERT_TRUE(eventually([&] { return first.has_value(); }));
    EXPECT_EQ(first->outcome, ShareOutcome::success);
    EXPECT_FALSE(service.busy());
    // One change when the first request starts and one when it ends; the refused request adds
    // none.
    EXPECT_EQ(busyChanges, 2);

    // Free again, also after a failure.
    gateway->hold = false;
    // If the failure left the service busy, the last request would report busy instead of success.
    gateway->fail = true;
    EXPECT_EQ(awaitSync(service.shareContent({u"/w/a.jpg"_s}, {})).outcome, ShareOutcome::failure);
    EXPECT_FALSE(service.busy());
    gateway->fail = false;
    EXPECT_EQ(awaitSync(service.shareContent({u"/w/a.jpg"_s}, {})).outcome, ShareOutcome::success);
}

TEST(ContentShareService, MimeTypesByLowerCasedExtension)
{
    // Only the last path segment counts, so "dir.jpg/clip" has no extension and gets the fallback
    // type, while a path with backslashes still yields its png type. A 3gp file has a video type
    // here although shareContent skips it.
    const QList<std::pair<const char *, const char *>> table{
        {"a.jpg", "image/jpeg"},     {"a.JPEG", "image/jpeg"},          {"a.png", "image/png"},
        {"a.gif", "image/gif"},      {"a.webp", "image/webp"},          {"a.bmp", "image/bmp"},
        {"a.heic", "image/heic"},    {"a.HEIF", "image/heif"},          {"a.tif", "image/tiff"},
        {"a.tiff", "image/tiff"},    {"a.svg", "image/svg+xml"},        {"a.avif", "image/avif"},
        {"a.ico", "image/x-icon"},   {"a.mp4", "video/mp4"},            {"a.m4v", "video/mp4"},
        {"a.Mov", "video/quicktime"}, {"a.webm", "video/webm"},         {"a.3gp", "video/3gpp"},
        {"a.avi", "video/x-msvideo"}, {"a.mkv", "video/x-matroska"},    {"a.pdf", "application/octet-stream"},
        {"noextension", "application/octet-stream"}, {"dir.jpg/clip", "application/octet-stream"},
        {"C:\\w\\pic.PNG", "image/png"},
    };
    for (const auto &[path, mime] : table)
        EXPECT_EQ(shareMimeType(QString::fromUtf8(path)), QString::fromUtf8(mime)) << path;
}

} // namespace

#include "content_share_service_test.moc"

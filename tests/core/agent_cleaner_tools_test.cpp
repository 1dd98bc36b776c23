/*
 * Runs the inspection and cleaning tools on real tagged photos and checks the files on disk as
 * well as the JSON reply. A cleaning call makes a temporary copy, verifies it, stores it according
 * to the "save" argument and then removes the temporary file. The tests rescan stored files with a
 * separate cleaner service, so they do not rely on the tool's own report. The last test swaps in a
 * fake service whose copies stay dirty, to follow the path where nothing may be stored.
 */
#include "features/cleaner/application/metadata_cleaner_service.h"

#include "support/agent_fixture.h"
#include "support/files.h"
#include "support/tagged_photo.h"

#include <QFile>
#include <QFileInfo>

namespace {

QString text(const OrderedJson &json, const char *key)
{
    return json.contains(key) && json[key].is_string() ? fromJsonString(json[key]) : QString();
}

// A fresh look at a file: true when the cleaner still finds a GPS position in it.
bool hasGps(const QString &path)
{
    // A new service is built for each scan, so nothing remembered by the one under test can affect
    // the answer.
    const auto inspection = awaitSync(MetadataCleanerService(QDir::tempPath()).inspect(path));
    return std::any_of(inspection.findings.begin(), inspection.findings.end(),
                       [](const auto &finding) { return finding.category == blanqo::MetadataCategory::gps; });
}

QStringList filesIn(const QString &folder)
{
    // A folder that does not exist also gives an empty list, so an empty result means only that no
    // file is left there.
    return QDir(folder).entryList(QDir::Files);
}

// A cleaner whose every copy keeps residual metadata.
class ResidualCleaner : public MetadataCleaning {
public:
    // Must name an existing folder before clean() runs, because QFile::copy does not create
    // directories.
    QString folder;
    // Both store methods add to this list, so an empty list proves that neither was called.
    QStringList stored;
    QCoro::Task<CleaningInspection> inspect(QString) override { co_return CleaningInspection{}; }
    // Copies the file unchanged and reports it as residual, with "EXIF" as removed and "GPS" as
    // still present. The copy really exists, which lets the test see whether it is deleted
    // afterwards.
    QCoro::Task<CleaningReport> clean(QString path) override
    {
        const QString copy = folder + "/" + QFileInfo(path).fileName();
        QFile::copy(path, copy);
        co_return CleaningReport{"residualFound", "jpeg", {"EXIF"}, {"GPS"}, {}, std::nullopt, copy, false};
    }
    QCoro::Task<QString> storeCleaned(QString original, QString, bool) override
    {
        stored.append(original);
        co_return original;
    }
    // The folder parameter hides the field of the same name, so the caller's destination is what
    // gets recorded.
    QCoro::Task<QString> storeCleanedIn(QString folder, QString original, QString) override
    {
        stored.append(folder + original);
        co_return original;
    }
    // Deletes for real: a file left in the folder means the tool never asked for its copy to be
    // erased.
    QCoro::Task<void> eraseCopy(QString copy) override
    {
        QFile::remove(copy);
        co_return;
    }
};

} // namespace

TEST(AgentCleanerTools, InspectListsTheFindingsWithoutTouchingTheFile)
{
    // Missing programs fail the test rather than skip it.
    ASSERT_TRUE(havePhotoTools()) << "convert, cjpeg and exiftool are needed (scripts/bootstrap installs them)";
    AgentFixture f;
    const QString photo = makeTaggedPhotoAt(f.root + "/photo.jpg");
    // The whole content is kept so that the comparison after the inspection catches a change to
    // even one byte.
    const QByteArray before = readTestFile(photo);
    const OrderedJson result = f.result("blanqo_inspect", js(R"({"path":"photo.jpg"})"));
    EXPECT_EQ(text(result, "path"), "photo.jpg");
    EXPECT_EQ(text(result, "format"), "jpeg");
    EXPECT_FALSE(result.contains("error"));
    EXPECT_GE(result["sensitive_count"].get<int>(), 2);
    const OrderedJson gps = *std::find_if(result["findings"].begin(), result["findings"].end(),
                                          [](const OrderedJson &f) { return f["category"] == "gps"; });
    EXPECT_FALSE(gps.contains("sensitive"));
    EXPECT_TRUE(gps["values"].is_object() && !gps["values"].empty()) << gps.dump();
    EXPECT_EQ(readTestFile(photo), before);
    EXPECT_EQ(f.outcome("blanqo_inspect", js(R"({"path":"absent.jpg"})")), "Erreur : Fichier introuvable : absent.jpg");
}

TEST(AgentCleanerTools, EachSaveModeStoresAVerifiedCopyAndLeavesNoTemporaryFile)
{
    ASSERT_TRUE(havePhotoTools()) << "convert, cjpeg and exiftool are needed (scripts/bootstrap installs them)";
    // Without "save" the copy goes beside the original with a "_clean" suffix. "library" puts it
    // in the given folder, or at the workspace root when none is given. "replace" keeps the
    // original path, so it is the one case where the original itself ends up clean.
    const struct {
        const char *args;
        QString savedAs;
        bool originalClean;
    } cases[] = {
        {R"({"paths":["Shoot/photo.jpg"]})", "Shoot/photo_clean.jpg", false},
        {R"({"paths":["Shoot/photo.jpg"],"save":"library","folder":"Propre"})", "Propre/photo_clean.jpg", false},
        {R"({"paths":["Shoot/photo.jpg"],"save":"library"})", "photo_clean.jpg", false},
        {R"({"paths":["Shoot/photo.jpg"],"save":"replace"})", "Shoot/photo.jpg", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        // Each case gets its own fixture and photo, so files, confirmations and temporary copies
        // from one save mode cannot affect the next.
        AgentFixture f;
        QDir().mkpath(f.root + "/Shoot");
        QDir().mkpath(f.root + "/Propre");
        const QString photo = makeTaggedPhotoAt(f.root + "/Shoot/photo.jpg");
        const OrderedJson entries = f.result("blanqo_clean", js(c.args));
        ASSERT_EQ(entries.size(), 1u) << entries.dump();
        const OrderedJson entry = entries[0];
        EXPECT_EQ(text(entry, "file"), "photo.jpg");
        EXPECT_EQ(text(entry, "status"), "verifiedClean") << entry.dump();
        EXPECT_FALSE(entry.contains("still_present"));
        EXPECT_EQ(text(entry, "saved_as"), c.savedAs);
        const QString saved = f.root + "/" + c.savedAs;
        ASSERT_TRUE(QFile::exists(saved));
        EXPECT_FALSE(hasGps(saved)) << "the stored copy is clean when scanned again";
        EXPECT_EQ(hasGps(photo), !c.originalClean);
        // Only replacing the original needs the user's consent; the modes that add a copy do not
        // ask.
        EXPECT_EQ(f.asked.size(), c.originalClean ? 1 : 0);
        EXPECT_TRUE(filesIn(f.dir.filePath("blanqo")).isEmpty()) << filesIn(f.dir.filePath("blanqo")).join(", ").toStdString();
    }
}

TEST(AgentCleanerTools, FilesOutsideTheWorkspaceAreOnlyReadUnlessAReplacementIsAllowed)
{
    ASSERT_TRUE(havePhotoTools()) << "convert, cjpeg and exiftool are needed (scripts/bootstrap installs them)";
    AgentFixture f;
    QDir().mkpath(f.dir.filePath("device"));
    const QString outside = makeTaggedPhotoAt(f.dir.filePath("device/joint.jpg"));
    // One real file and one missing file share the call, which shows that a failure fills its own
    // entry and does not stop the others.
    OrderedJson args{{"paths", {toJsonString(outside), "absent.jpg"}}};

    // The default mode would write beside the original, which lies outside the workspace, so the
    // entry fails and the device folder keeps its single file.
    const OrderedJson copied = f.result("blanqo_clean", args);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(text(copied[0], "status"), "failed");
    EXPECT_EQ(text(copied[0], "file"), outside);
    EXPECT_EQ(copied[1], js(R"({"file":"absent.jpg","status":"failed","error":"Fichier introuvable : absent.jpg"})"));
    EXPECT_EQ(filesIn(f.dir.filePath("device")), QStringList{"joint.jpg"});

    // Saving to the library only reads the outside file: the clean copy lands in the workspace and
    // the original keeps its GPS data.
    args["save"] = "library";
    EXPECT_EQ(text(f.result("blanqo_clean", args)[0], "saved_as"), "joint_clean.jpg");
    EXPECT_TRUE(hasGps(outside));

    // Replacing it is asked even with confirmations turned off; a refusal touches nothing.
    f.config = f.config.copyWith(std::nullopt, std::nullopt, false);
    f.allow = false;
    args["save"] = "replace";
    // call() is used here because it returns the chat items, whose status shows the refusal.
    const QList<ChatItem> refused = f.call({{"c1", "blanqo_clean", args}});
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused[0].status, ToolStatus::denied);
    ASSERT_EQ(f.asked.size(), 1);
    // The question lists both paths as given, including the missing one, so the user sees the full
    // request.
    EXPECT_EQ(f.asked[0], "Blanqo — nettoyage|Nettoyer et REMPLACER l'original de :\n• " + outside + "\n• absent.jpg");
    EXPECT_TRUE(hasGps(outside));
    f.allow = true;
    // The same arguments now go through, which shows that the answer alone decided whether the
    // original was replaced.
    f.result("blanqo_clean", args);
    EXPECT_FALSE(hasGps(outside));
    EXPECT_TRUE(filesIn(f.dir.filePath("blanqo")).isEmpty());
}

TEST(AgentCleanerTools, ResidualCopiesAreNeverStoredAndBadModesTouchNothing)
{
    AgentFixture f;
    ResidualCleaner residual;
    residual.folder = f.dir.filePath("residual");
    QDir().mkpath(residual.folder);
    // The fixture gets a plain pointer, so the fake must stay alive for as long as tools are
    // called.
    f.cleaningService = &residual;
    ASSERT_TRUE(writeTestFile(f.root + "/a.jpg", "x"));
    const OrderedJson entries = f.result("blanqo_clean", js(R"({"paths":["a.jpg"]})"));
    // The entry has no "saved_as", since a copy with metadata left in it is not kept.
    EXPECT_EQ(entries, js(R"([{"file":"a.jpg","status":"residualFound","format":"jpeg","removed":["EXIF"],
                               "still_present":["GPS"]}])"));
    EXPECT_TRUE(residual.stored.isEmpty());
    EXPECT_TRUE(filesIn(residual.folder).isEmpty()) << "the residual copy is deleted";

    // An unknown mode is refused by name before any confirmation is asked.
    EXPECT_EQ(f.outcome("blanqo_clean", js(R"({"paths":["a.jpg"],"save":"cloud"})")),
              "Erreur : save inconnu : cloud (attendu : copy, replace, library)");
    EXPECT_TRUE(f.asked.isEmpty());
}

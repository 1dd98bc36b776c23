/*
 * Covers operator tariffs from data to screen state: the built-in grids, their JSON form, the file
 * store and the controller that the interface watches. Reading is lenient towards single brackets
 * and operators but gives nothing when no usable operator remains, and the controller then shows
 * the built-in grids. Changes go through the controller to the file, so tests check both its list
 * and what the store reads back. Store and controller work is asynchronous: awaitSync waits for a
 * returned task, while the load begun by a constructor has to be settled before a test relies on
 * the list.
 */
#include "features/fees/application/tariffs_controller.h"

#include "core/errors.h"
#include "core/services/app_paths.h"
#include "support/await.h"
#include "support/files.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Text that is not JSON and JSON that is not a tariff both come back as nullopt, so a typing error
// in a test's literal looks like a rejection.
std::optional<OperatorTariff> readTariff(const char *json)
{
    const auto parsed = parseJson(QByteArray(json));
    return parsed ? OperatorTariff::tryFromJson(*parsed) : std::nullopt;
}

// The transfer fee is one above the withdrawal fee, so swapped grids would not compare equal: fee
// 10 gives 10 and 11.
OperatorTariff tariff(const QString &name, int64_t fee)
{
    OperatorTariff t;
    t.name = name;
    t.withdraw = {{100, 1'000, fee}};
    t.transfer = {{100, 5'000, fee + 1}};
    return t;
}

// Keeps the list's order, so comparing names also checks positions.
QStringList names(const QList<OperatorTariff> &list)
{
    QStringList out;
    for (const auto &t : list)
        out.append(t.name);
    return out;
}

// Lets the load started by the constructor finish.
void settle(const TariffsController &controller)
{
    // The time limit turns a load that never ends into a failure instead of a hung run.
    const QDeadlineTimer deadline(5'000);
    while (controller.loading() && !deadline.hasExpired()) {
        // Results reach the controller on this thread, so its events have to be run here; merely
        // sleeping could wait in vain.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // A fatal assertion leaves only this helper; the calling test carries on after it.
    ASSERT_FALSE(controller.loading());
}

} // namespace

TEST(FeeTariff, BuiltInGridsAreContiguousAndEndWhereListed)
{
    const auto tariffs = madagascarTariffs();
    ASSERT_EQ(names(tariffs), (QStringList{u"MVola"_s, u"Orange Money"_s, u"Airtel Money"_s}));
    const auto &mvola = tariffs[0], &orange = tariffs[1], &airtel = tariffs[2];
    EXPECT_TRUE(mvola.official);
    EXPECT_TRUE(orange.official);
    EXPECT_FALSE(airtel.official);
    EXPECT_FALSE(mvola.hasAppGrid());
    EXPECT_FALSE(airtel.hasAppGrid());
    EXPECT_EQ(airtel.withdraw, orange.withdraw);
    EXPECT_EQ(airtel.transfer, orange.transfer);
    EXPECT_EQ(airtel.transferOther, orange.transferOther);

    // The rows hold references into the tariffs list, which must therefore stay alive and
    // unchanged while they are used.
    const struct {
        const char *name;
        const QList<FeeBracket> &grid;
        qsizetype count;
        int64_t firstMin, lastMax, firstFee, lastFee;
    } grids[] = {
        {"MVola withdraw", mvola.withdraw, 29, 100, 20'000'000, 100, 100'000},
        {"MVola transfer", mvola.transfer, 28, 100, 20'000'000, 70, 31'300},
        {"MVola other", *mvola.transferOther, 13, 300, 5'000'000, 200, 24'000},
        {"Orange withdraw", orange.withdraw, 19, 200, 10'000'000, 100, 53'900},
        {"Orange transfer", orange.transfer, 19, 200, 10'000'000, 65, 15'700},
        {"Orange app", *orange.transferApp, 19, 200, 10'000'000, 35, 7'850},
        {"Orange other", *orange.transferOther, 14, 200, 5'000'000, 140, 18'600},
    };
    for (const auto &g : grids) {
        // Fatal, because first() and last() below need a grid that is not empty.
        ASSERT_EQ(g.grid.size(), g.count) << g.name;
        EXPECT_EQ(g.grid.first().min, g.firstMin) << g.name;
        EXPECT_EQ(g.grid.last().max, g.lastMax) << g.name;
        EXPECT_EQ(g.grid.first().fee, g.firstFee) << g.name;
        EXPECT_EQ(g.grid.last().fee, g.lastFee) << g.name;
        // Each minimum is the previous maximum plus one, so a whole amount between the grid's ends
        // falls in exactly one bracket. Fees may stay level but never drop as amounts grow.
        for (qsizetype i = 1; i < g.grid.size(); ++i) {
            EXPECT_EQ(g.grid[i].min, g.grid[i - 1].max + 1) << g.name << " bracket " << i;
            EXPECT_GE(g.grid[i].fee, g.grid[i - 1].fee) << g.name << " bracket " << i;
        }
    }
    // MVola withdraws like Orange Money up to 10 000 000, from 100 instead of 200.
    EXPECT_EQ(mvola.withdraw.mid(1, 18), orange.withdraw.mid(1));
}

TEST(FeeTariff, JsonKeepsKeyOrderAndRoundTrips)
{
    const auto tariffs = madagascarTariffs();
    const QString orange = dumpJson(tariffs[1].toJson());
    EXPECT_TRUE(orange.startsWith(uR"({"name":"Orange Money","official":true,"withdraw":[{"min":200,"max":1000,"fee":100},)"_s))
        << orange.toStdString();
    // The closing quote is part of the search, otherwise "transfer" would also match the start of
    // transferOther and transferApp. A missing key gives -1, which breaks the ascending order
    // tested next.
    const qsizetype transfer = orange.indexOf(u"\"transfer\""_s), other = orange.indexOf(u"\"transferOther\""_s),
                    app = orange.indexOf(u"\"transferApp\""_s);
    EXPECT_TRUE(orange.indexOf(u"\"withdraw\""_s) < transfer && transfer < other && other < app) << orange.toStdString();
    // An absent optional grid is left out of the JSON altogether, not written as null or as an
    // empty list.
    EXPECT_FALSE(dumpJson(tariffs[0].toJson()).contains(u"transferApp"_s));
    for (const auto &t : tariffs)
        EXPECT_EQ(OperatorTariff::tryFromJson(t.toJson()), t) << t.name.toStdString();
}

TEST(FeeTariff, ReadingIsLenientWithinTheRules)
{
    // Of the ten withdrawal entries only the first and the last survive. The others have a
    // negative number, a maximum below the minimum, a string, a fraction, a value beyond int64_t,
    // a missing fee or the wrong shape.
    const auto read = readTariff(R"({"name":"  Telma  ","official":"true","withdraw":[
        {"min":100,"max":1000,"fee":50}, {"min":-1,"max":5,"fee":1}, {"min":9,"max":8,"fee":1},
        {"min":1,"max":2,"fee":-1}, {"min":"1","max":2,"fee":1}, {"min":1.5,"max":2,"fee":1},
        {"min":1,"max":18446744073709551615,"fee":1}, {"min":1,"max":2}, [1,2,3], {"min":0,"max":0,"fee":0}],
        "transfer":{"min":1}, "transferOther":[], "transferApp":[{"min":1,"max":"2","fee":1}]})");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->name, u"Telma"_s);
    // Only a JSON true counts; the string "true" leaves the tariff unofficial.
    EXPECT_FALSE(read->official);
    EXPECT_EQ(read->withdraw, (QList<FeeBracket>{{100, 1'000, 50}, {0, 0, 0}}));
    // A grid of the wrong type reads as empty. An optional grid with no valid bracket reads as
    // absent, so transfers fall back to the ordinary grid instead of finding an empty one.
    EXPECT_TRUE(read->transfer.isEmpty());
    EXPECT_FALSE(read->transferOther.has_value());
    EXPECT_FALSE(read->transferApp.has_value());

    const auto minimal = readTariff(R"({"name":"X","official":true,"transferApp":[{"min":1,"max":2,"fee":3}]})");
    ASSERT_TRUE(minimal.has_value());
    EXPECT_TRUE(minimal->official);
    EXPECT_TRUE(minimal->withdraw.isEmpty());
    EXPECT_EQ(minimal->transferApp, (QList<FeeBracket>{{1, 2, 3}}));

    // The name is the one thing a tariff cannot do without: it must be a string that is not blank,
    // inside an object.
    for (const char *bad : {R"([{"name":"X"}])", R"({"name":"   "})", R"({"name":7})", R"({"official":true})", R"("X")"})
        EXPECT_FALSE(readTariff(bad).has_value()) << bad;
}

TEST(FeeTariff, OverlapAndSortingForTheEditors)
{
    // Both ends belong to a bracket: 0 to 10 and 11 to 20 only touch, while 0 to 10 and 10 to 20
    // share 10. In the fifth grid the clash is between the first and third entries, so comparing
    // neighbours in the given order would miss it.
    const struct {
        QList<FeeBracket> grid;
        bool overlaps;
    } cases[] = {
        {{}, false},
        {{{0, 10, 1}}, false},
        {{{11, 20, 1}, {0, 10, 1}}, false},
        {{{10, 20, 1}, {0, 10, 1}}, true},
        {{{0, 100, 1}, {200, 300, 1}, {50, 60, 1}}, true},
        {{{5, 5, 1}, {5, 9, 2}}, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bracketsOverlap(c.grid), c.overlaps) << c.grid.size();

    // The two brackets starting at 30 keep their order, 40 before 35, so sorting must be stable
    // and look at the minimum alone.
    QList<FeeBracket> grid{{30, 40, 1}, {10, 20, 2}, {30, 35, 3}, {0, 5, 4}};
    sortByMin(grid);
    EXPECT_EQ(grid, (QList<FeeBracket>{{0, 5, 4}, {10, 20, 2}, {30, 40, 1}, {30, 35, 3}}));
}

TEST(TariffStore, ReadsOnlyFilesWithAValidOperator)
{
    EXPECT_TRUE(TariffStore::defaultFilePath().endsWith(u"/fee_tariffs.json"_s));
    EXPECT_TRUE(TariffStore::defaultFilePath().startsWith(applicationSupportDir()));

    QTemporaryDir dir;
    TariffStore store(dir.filePath(u"fee_tariffs.json"_s));
    // A file that does not exist is no error; it reads as nothing, just like the damaged ones
    // below.
    EXPECT_FALSE(awaitSync(store.load()).has_value());
    // In turn: cut-off JSON, no list, a list of the wrong type, no valid operator in the list, and
    // an array at the top.
    for (const char *unusable : {"{\"version\":1,\"tariffs\":[{\"name\":", R"({"version":1})", R"({"tariffs":{}})",
                                 R"({"version":1,"tariffs":[{"name":""},3]})", "[]"}) {
        ASSERT_TRUE(writeTestFile(store.filePath(), unusable));
        EXPECT_FALSE(awaitSync(store.load()).has_value()) << unusable;
    }
    // One valid operator is enough to accept the file, the nameless one is dropped, and the
    // version may be missing.
    ASSERT_TRUE(writeTestFile(store.filePath(), R"({"tariffs":[{"name":"A"},{"name":""}]})"));
    const auto one = awaitSync(store.load());
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(names(*one), QStringList{u"A"_s});
}

TEST(TariffStore, SavesLoadsAndResets)
{
    QTemporaryDir dir;
    // The support folder does not exist yet, so saving has to create it.
    TariffStore store(dir.filePath(u"support/fee_tariffs.json"_s));
    auto list = madagascarTariffs();
    list.append(tariff(u"Telma"_s, 10));
    awaitSync(store.save(list));
    EXPECT_EQ(awaitSync(store.load()), list);
    const QString text = QString::fromUtf8(readTestFile(store.filePath()));
    // Fixes the written layout, two-space indentation and key order included, which a round trip
    // alone would not notice.
    EXPECT_TRUE(text.startsWith(u"{\n  \"version\": 1,\n  \"tariffs\": [\n    {\n      \"name\": \"MVola\",\n"_s))
        << text.left(120).toStdString();

    awaitSync(store.reset());
    EXPECT_FALSE(QFileInfo::exists(store.filePath()));
    awaitSync(store.reset()); // nothing to delete is no error
}

TEST(TariffsController, FallsBackToTheBuiltInGridsAndWritesEveryChange)
{
    QTemporaryDir dir;
    const auto store = std::make_shared<TariffStore>(dir.filePath(u"fee_tariffs.json"_s));
    const auto builtIn = madagascarTariffs();

    // The first load may finish before the constructor returns (a worker that is done before it
    // is awaited); either way the built-in grids show meanwhile.
    TariffsController controller(store);
    EXPECT_EQ(controller.current(), builtIn);
    settle(controller);
    // The finished load found no file, and that must not replace the built-in list with an empty
    // one.
    EXPECT_EQ(controller.current(), builtIn);

    awaitSync(controller.upsert(tariff(u"Telma"_s, 10)));
    EXPECT_EQ(names(controller.current()), (QStringList{u"MVola"_s, u"Orange Money"_s, u"Airtel Money"_s, u"Telma"_s}));
    // The second argument names the entry to replace, which makes this a rename: the new tariff
    // takes MVola's place at the front. Without it, upsert looks for the tariff's own name, so
    // Telma is replaced where it stands, and appended only when it is new.
    awaitSync(controller.upsert(tariff(u"MVola 2"_s, 20), u"MVola"_s));
    awaitSync(controller.upsert(tariff(u"Telma"_s, 30)));
    EXPECT_EQ(names(controller.current()), (QStringList{u"MVola 2"_s, u"Orange Money"_s, u"Airtel Money"_s, u"Telma"_s}));
    EXPECT_EQ(controller.current()[0], tariff(u"MVola 2"_s, 20));
    EXPECT_EQ(controller.current()[3], tariff(u"Telma"_s, 30));

    awaitSync(controller.remove(u"Orange Money"_s));
    const QStringList expected{u"MVola 2"_s, u"Airtel Money"_s, u"Telma"_s};
    EXPECT_EQ(names(controller.current()), expected);
    // Read through the store, not the controller, to show that the removal reached the file.
    EXPECT_EQ(names(*awaitSync(store->load())), expected);

    // Another controller (the next launch) reads what was written.
    TariffsController next(store);
    settle(next);
    EXPECT_EQ(next.current(), controller.current());

    // load() picks up a file changed behind the controller's back.
    ASSERT_TRUE(writeTestFile(store->filePath(), R"({"version":1,"tariffs":[{"name":"Only"}]})"));
    awaitSync(next.load());
    EXPECT_EQ(names(next.current()), QStringList{u"Only"_s});

    // Created only now, so the signals of the earlier edits are not counted and the reset must
    // account for exactly one.
    QSignalSpy changed(&controller, &TariffsController::changed);
    awaitSync(controller.resetToDefaults());
    EXPECT_EQ(changed.count(), 1);
    // Resetting deletes the file instead of writing the built-in grids into it, so a later load
    // finds nothing and falls back to them.
    EXPECT_FALSE(QFileInfo::exists(store->filePath()));
    EXPECT_EQ(controller.current(), builtIn);
}

TEST(TariffsController, AFailedSaveReachesTheCallerAndKeepsTheList)
{
    QTemporaryDir dir;
    // The folder that should hold the file is a regular file.
    ASSERT_TRUE(writeTestFile(dir.filePath(u"blocker"_s), "x"));
    const auto store = std::make_shared<TariffStore>(dir.filePath(u"blocker/fee_tariffs.json"_s));
    TariffsController controller(store);
    // The load has to be over before the list is copied and the spy attached, or its outcome could
    // be mistaken for an effect of the failed saves.
    settle(controller);
    const auto before = controller.current();

    QSignalSpy changed(&controller, &TariffsController::changed);
    // The error travels through the awaited task to the caller. As the list stays the same and no
    // signal is sent, the controller must not show a change before it has been saved.
    EXPECT_THROW(awaitSync(controller.upsert(tariff(u"Telma"_s, 10))), AppError);
    EXPECT_THROW(awaitSync(controller.remove(u"MVola"_s)), AppError);
    EXPECT_EQ(controller.current(), before);
    EXPECT_EQ(changed.count(), 0);
}

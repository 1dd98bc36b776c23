#include "features/accounting/application/ledger_controller.h"
#include "core/formatting/thousands_formatter.h"

#include "support/await.h"
#include "support/files.h"
#include "support/library_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The type is fixed to sale and the note is empty, so entries differ just in the values a test
// passes. The date must be ISO text with milliseconds.
LedgerEntry entry(const QString &id, int64_t amount, LedgerDirection direction, LedgerAccount account,
                  const QString &date = u"2026-03-01T10:00:00.000"_s)
{
    return LedgerEntry{id, QDateTime::fromString(date, Qt::ISODateWithMs), amount, account, LedgerType::sale,
                       direction, QString()};
}

} // namespace

TEST(Ledger, AmountsAreFormattedWithNoBreakSpaces)
{
    // The no-break space separates the thousands and also stands before the unit, so an amount
    // cannot be split over two lines.
    const QChar nb(0x00A0);
    const struct {
        int64_t amount;
        QString text;
    } cases[] = {
        {0, u"0"_s + nb + u"Ar"_s},
        {999, u"999"_s + nb + u"Ar"_s},
        {1234567, u"1"_s + nb + u"234"_s + nb + u"567"_s + nb + u"Ar"_s},
        {-2500, u"-2"_s + nb + u"500"_s + nb + u"Ar"_s},
        {std::numeric_limits<int64_t>::min(), u"-9"_s + nb + u"223"_s + nb + u"372"_s + nb + u"036"_s + nb + u"854"_s + nb
                                                   + u"775"_s + nb + u"808"_s + nb + u"Ar"_s},
    };
    // The lowest int64 value is in the table because its magnitude does not fit in int64: negating
    // it first to get the digits would overflow.
    for (const auto &c : cases)
        EXPECT_EQ(formatAr(c.amount), c.text) << c.amount;
    EXPECT_EQ(formatLedgerDate(QDateTime(QDate(2026, 3, 7), QTime(23, 59))), u"07/03/2026"_s);
}

TEST(Ledger, EntriesAreReadLeniently)
{
    // The parse result is dereferenced unchecked, so the texts below must be valid JSON even where
    // they are not valid entries.
    const auto read = [](const char *json) { return LedgerEntry::tryFromJson(*parseJson(QByteArray(json))); };
    const auto half = read(R"({"id":"a","date":"2026-01-02T03:04:05.123456","amount":-1000.5,"account":"bank"})");
    ASSERT_TRUE(half.has_value());
    // The sign is dropped and the half rounds up: -1000.5 becomes 1001. The unknown account reads
    // as cash, and the missing type and direction as expense and debit.
    EXPECT_EQ(half->amount, 1001);
    EXPECT_EQ(half->account, LedgerAccount::cash);
    EXPECT_EQ(half->type, LedgerType::expense);
    EXPECT_EQ(half->direction, LedgerDirection::debit);
    // Digits beyond the milliseconds are cut, so .123456 gives 123.
    EXPECT_EQ(half->date.time().msec(), 123);
    EXPECT_TRUE(half->note.isEmpty());

    // An entry is refused, not repaired, when its id is not text, its date cannot be read, its
    // amount is text or too large for the integer, or the value is not an object.
    for (const char *bad : {R"({"id":7,"date":"2026-01-02T03:04:05","amount":1})",
                            R"({"id":"x","date":"yesterday","amount":1})",
                            R"({"id":"x","date":"2026-01-02T03:04:05","amount":"12"})",
                            R"({"id":"x","date":"2026-01-02T03:04:05","amount":1e300})", R"([1,2])"})
        EXPECT_FALSE(read(bad).has_value()) << bad;

    const LedgerEntry written = entry(u"w"_s, 25000, LedgerDirection::credit, LedgerAccount::mvola);
    EXPECT_EQ(dumpJson(written.toJson()),
              uR"({"id":"w","date":"2026-03-01T10:00:00.000","amount":25000,"account":"mvola","type":"sale","direction":"credit","note":""})"_s);
    EXPECT_EQ(LedgerEntry::tryFromJson(written.toJson()), written);
}

TEST(Ledger, SavesKeepPositionAndIdAndTheListIsNewestFirst)
{
    LibraryFixtureBase f;
    const QString root = f.dir.filePath(u"ws"_s);
    QDir().mkpath(root);
    LedgerController ledger(&f.workspaceController);
    EXPECT_FALSE(ledger.hasStore());
    // Without a store a save completes and changes nothing; it does not throw.
    awaitSync(ledger.save(entry(u"ignored"_s, 1, LedgerDirection::credit, LedgerAccount::cash)));
    EXPECT_TRUE(ledger.entries().isEmpty());

    ASSERT_TRUE(awaitSync(f.workspaceController.setRoot(root)));
    ASSERT_TRUE(ledger.hasStore());
    awaitSync(ledger.save(entry(u"old"_s, 100, LedgerDirection::credit, LedgerAccount::orangeMoney, u"2026-01-01T08:00:00.000"_s)));
    awaitSync(ledger.save(entry(u"new"_s, 40, LedgerDirection::debit, LedgerAccount::cash, u"2026-02-01T08:00:00.000"_s)));
    ASSERT_EQ(ledger.entries().size(), 2);
    EXPECT_EQ(ledger.entries().at(0).id, u"new"_s);

    // The edit gives the older entry the latest date. It therefore moves to the front of the list
    // in memory, while its place in the file must stay the same.
    LedgerEntry edited = entry(u"old"_s, 150, LedgerDirection::credit, LedgerAccount::orangeMoney, u"2026-03-01T08:00:00.000"_s);
    awaitSync(ledger.save(edited));
    EXPECT_EQ(ledger.entries().at(0), edited);
    const QString text = QString::fromUtf8(readTestFile(root + u"/.clipboard/accounting.json"_s));
    // Stored order is insertion order; the edited entry kept its place.
    EXPECT_LT(text.indexOf(u"\"old\""_s), text.indexOf(u"\"new\""_s));
    EXPECT_TRUE(text.startsWith(u"{\n  \"version\": 1,\n  \"entries\": ["_s)) << text.toStdString();

    awaitSync(ledger.remove(u"new"_s));
    ASSERT_EQ(ledger.entries().size(), 1);
    EXPECT_EQ(ledger.entries().at(0).id, u"old"_s);
}

TEST(Ledger, ADamagedLedgerReadsEmptyAndIsKeptBesideBeforeBeingReplaced)
{
    QTemporaryDir root;
    AccountingStore store(root.path());
    const QByteArray damaged = "{\"version\":1,\"entries\": [ {\"id\": ";
    writeTestFile(store.filePath(), damaged);
    EXPECT_TRUE(awaitSync(store.load()).isEmpty());
    // Reading alone changes nothing.
    EXPECT_FALSE(QFileInfo::exists(store.filePath() + u".corrupt"_s));

    // The first write sets the unreadable bytes aside and starts again from an empty list, hence
    // the single entry on the next load.
    awaitSync(store.upsert(entry(u"a"_s, 5, LedgerDirection::credit, LedgerAccount::cash)));
    EXPECT_EQ(readTestFile(store.filePath() + u".corrupt"_s), damaged);
    ASSERT_EQ(awaitSync(store.load()).size(), 1);

    // A foreign object ("entries" missing) is kept the same way.
    writeTestFile(store.filePath(), R"({"rows":[]})");
    // The id is not in this file, yet the removal still keeps a copy, and that copy takes the
    // place of the earlier .corrupt file.
    awaitSync(store.remove(u"a"_s));
    EXPECT_EQ(readTestFile(store.filePath() + u".corrupt"_s), QByteArray(R"({"rows":[]})"));
}

// A screen's save queued while an update reads: the update works on what that save wrote, and
// an update of an unknown id changes nothing.
TEST(Ledger, AnUpdateChangesTheStoredEntryInOneLockedStep)
{
    LibraryFixtureBase f;
    const QString root = f.dir.filePath(u"ws"_s);
    QDir().mkpath(root);
    LedgerController ledger(&f.workspaceController);
    ASSERT_TRUE(awaitSync(f.workspaceController.setRoot(root)));
    awaitSync(ledger.save(entry(u"a"_s, 100, LedgerDirection::credit, LedgerAccount::cash)));

    LedgerEntry noted = entry(u"a"_s, 100, LedgerDirection::credit, LedgerAccount::cash);
    noted.note = u"from the screen"_s;
    auto saving = ledger.save(noted);
    auto updating = ledger.update(u"a"_s, [](LedgerEntry e) {
        e.amount = 250;
        e.id = u"renamed"_s; // ids are not the change's to make
        return e;
    });
    awaitSync(std::move(saving));
    const std::optional<LedgerEntry> updated = awaitSync(std::move(updating));
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->id, u"a"_s);
    ASSERT_EQ(ledger.entries().size(), 1);
    EXPECT_EQ(ledger.entries().at(0).amount, 250);
    EXPECT_EQ(ledger.entries().at(0).note, u"from the screen"_s);

    const QByteArray before = readTestFile(root + u"/.clipboard/accounting.json"_s);
    EXPECT_FALSE(awaitSync(ledger.update(u"missing"_s, [](LedgerEntry e) { return e; })).has_value());
    EXPECT_EQ(readTestFile(root + u"/.clipboard/accounting.json"_s), before);
}

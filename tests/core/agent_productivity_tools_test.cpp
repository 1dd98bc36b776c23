/*
 * Drives the task, ledger and mobile money tools and compares their JSON with independent sources:
 * a second store opened on the same workspace, or the fee optimizer called directly. Tasks and
 * transactions go through a full life of create, change, read and delete, where each step uses the
 * id returned by the first. Deletions ask the user once, and the fixture keeps the questions in
 * f.asked. The ledger and task tests also check the lists held in memory, because the screens must
 * follow what the tools write.
 */
#include "features/accounting/data/accounting_store.h"
#include "features/fees/domain/fee_optimizer.h"
#include "features/tasks/data/task_store.h"

#include "support/agent_fixture.h"
#include "support/eventually.h"

#include <QFile>

namespace {

// Gives an empty string for an absent key as well, so tests that care about absence use contains()
// instead.
QString text(const OrderedJson &json, const char *key)
{
    return json.contains(key) && json[key].is_string() ? fromJsonString(json[key]) : QString();
}

} // namespace

// ---------------------------------------------------------------- tasks

TEST(AgentProductivityTools, TasksAreCreatedEditedReadBackAndDeletedOnDisk)
{
    AgentFixture f;
    const OrderedJson created = f.result(
        "create_task", js(R"({"title":"Lancement","text":"Préparer la boutique","items":["Photos","Été légende"]})"));
    const QString id = text(created, "id");
    ASSERT_FALSE(id.isEmpty());
    // The total counts checklist items, not blocks: the text becomes block 0 and the two items
    // form one checklist in block 1.
    EXPECT_EQ(created["total"], 2);
    // This store reads the workspace by itself, so what it loads was truly written to disk.
    TaskStore store(f.root);
    ASSERT_TRUE(QFile::exists(store.fileFor(id)));
    const auto onDisk = awaitSync(store.load(id));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->title, "Lancement");
    ASSERT_EQ(onDisk->blocks.size(), 2);
    EXPECT_EQ(onDisk->blocks[0].text, "Préparer la boutique");
    const QString photosId = onDisk->blocks[1].items[0].id;

    // By id and by text differing in case, accents and surrounding spaces; then one unticked,
    // one removed, one added to the last list.
    OrderedJson update = js(R"({"title":"Lancement v2","check":["  ete LÉGENDE "],"add_items":"Prix"})");
    update["id"] = toJsonString(id);
    // Ids and texts can be mixed in one list; this one now ticks both items, the second by its id.
    update["check"].push_back(toJsonString(photosId));
    f.result("update_task", update);
    // After the first update two of the three items are done. Unticking "Photos" and removing
    // "Prix", matched despite its lower case, leaves one done out of two.
    OrderedJson second = js(R"({"uncheck":["Photos"],"remove_items":["prix"]})");
    second["id"] = toJsonString(id);
    const OrderedJson updated = f.result("update_task", second);
    EXPECT_EQ(text(updated, "title"), "Lancement v2");
    EXPECT_EQ(updated["done"], 1);
    EXPECT_EQ(updated["total"], 2);
    const OrderedJson items = updated["blocks"][1]["items"];
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]["done"], false);
    EXPECT_EQ(items[1]["done"], true);
    EXPECT_EQ(awaitSync(store.load(id))->doneItems(), 1) << "the file holds what the tool reported";

    OrderedJson read{{"id", toJsonString(id)}};
    // Reading the task again must give the same blocks as the update reply, so the assistant can
    // rely on either.
    EXPECT_EQ(f.result("get_task", read)["blocks"], updated["blocks"]);
    const OrderedJson list = f.result("list_tasks", OrderedJson::object());
    ASSERT_EQ(list.size(), 1u);
    // The list gives summaries only; the blocks have to be fetched with get_task.
    EXPECT_FALSE(list[0].contains("blocks"));

    f.result("delete_task", read);
    // A count of one also shows that creating and updating the task asked nothing.
    EXPECT_EQ(f.asked.size(), 1);
    EXPECT_TRUE(f.asked[0].endsWith("Supprimer définitivement la tâche " + id + " ?")) << f.asked[0].toStdString();
    EXPECT_FALSE(QFile::exists(store.fileFor(id)));
    EXPECT_EQ(f.outcome("get_task", read), "Erreur : Tâche introuvable : " + id);
}

TEST(AgentProductivityTools, AddedItemsOnATaskWithoutChecklistGoToANewLastList)
{
    AgentFixture f;
    QObject screen;
    // The list is observed and ready while still empty, so the single task seen later must come
    // from a reload and not from the first load.
    f.tasks.list()->observe(&screen);
    ASSERT_TRUE(eventually([&] { return f.tasks.list()->isReady(); }));
    const QString id = text(f.result("create_task", js(R"({"title":"Notes","text":"Rien à cocher"})")), "id");
    EXPECT_TRUE(eventually([&] { return f.tasks.list()->value().size() == 1; })) << "the task screens reload";
    OrderedJson update = js(R"({"append_text":"Encore","add_items":["Un","Deux"]})");
    update["id"] = toJsonString(id);
    const OrderedJson blocks = f.result("update_task", update)["blocks"];
    // The original text, the appended text and the new checklist make three blocks, with the
    // checklist last even though both additions came in one call.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(text(blocks[1], "text"), "Encore");
    EXPECT_EQ(text(blocks[2], "type"), "checklist");
    EXPECT_EQ(text(blocks[2], "title"), "");
    EXPECT_EQ(blocks[2]["items"].size(), 2u);
}

// ---------------------------------------------------------------- ledger

TEST(AgentProductivityTools, TransactionsAreWrittenThroughTheLedgerAndSummed)
{
    AgentFixture f;
    // The type decides the sign: a sale given as -5000 is stored as 5000 and counted as a credit
    // of +5000.
    const OrderedJson sale =
        f.result("add_transaction",
                 js(R"({"amount":-5000,"account":"Orange Money","type":"sale","date":"2026-03-10T20:30:00","note":"Robe"})"));
    EXPECT_EQ(sale["added"]["amount"], 5000);
    EXPECT_EQ(sale["added"]["signed_amount"], 5000);
    EXPECT_EQ(text(sale["added"], "direction"), "credit");
    EXPECT_EQ(text(sale["added"], "account"), "orangeMoney");
    // Amounts may be text with a space between digits, so "1 200" is read as 1200. Account names
    // match whatever their case or separators, and all three spellings here lead to orangeMoney.
    f.result("add_transaction", js(R"({"amount":"1 200","account":"orange_money","type":"expense","date":"2026-03-09"})"));
    f.result("add_transaction", js(R"({"amount":700,"account":"Orange-Money","type":"purchase","date":"2026-03-11"})"));

    const auto stored = awaitSync(AccountingStore(f.root).load());
    ASSERT_EQ(stored.size(), 3);

    // The "to" day is included up to its evening; newest first.
    const OrderedJson listed = f.result("list_transactions", js(R"({"to":"2026-03-10","account":"orangemoney"})"));
    // The sale at 20:30 on the 10th and the expense of the 9th are kept; the purchase of the 11th
    // falls outside.
    EXPECT_EQ(listed["total"], 2);
    EXPECT_EQ(text(listed["entries"][0], "note"), "Robe");
    EXPECT_FALSE(listed["entries"][1].contains("note"));
    // A limit of 0 still returns the matching entry instead of an empty list.
    EXPECT_EQ(f.result("list_transactions", js(R"({"query":"robe","limit":0})"))["entries"].size(), 1u);

    const OrderedJson summary = f.result("accounting_summary", OrderedJson::object());
    // The balance is 5000 - 1200 - 700 = 3100. Accounts without entries are listed with 0, and the
    // totals by type carry no sign.
    EXPECT_EQ(summary, js(R"({"entries":3,"balance_by_account":{"orangeMoney":3100,"mvola":0,"airtelMoney":0,"cash":0},
                              "total_by_type":{"purchase":700,"sale":5000,"expense":1200},"net":3100})"));

    // Only the given fields change, so the date stays. An empty note is a value too: it removes
    // the note.
    OrderedJson update = js(R"({"amount":6000,"note":""})");
    update["id"] = sale["added"]["id"];
    const OrderedJson updated = f.result("update_transaction", update)["updated"];
    EXPECT_EQ(updated["amount"], 6000);
    EXPECT_EQ(text(updated, "date"), "2026-03-10");
    EXPECT_FALSE(updated.contains("note"));

    OrderedJson remove{{"id", sale["added"]["id"]}};
    // The reply carries the deleted entry as it last stood, with the updated amount of 6000.
    EXPECT_EQ(f.result("delete_transaction", remove)["deleted"]["amount"], 6000);
    EXPECT_EQ(f.asked.size(), 1);
    // The file and the ledger in memory are checked separately, because either could be left
    // behind by the deletion.
    EXPECT_EQ(awaitSync(AccountingStore(f.root).load()).size(), 2);
    EXPECT_EQ(f.ledger.entries().size(), 2) << "the screens' list follows";
}

TEST(AgentProductivityTools, BadLedgerArgumentsFailBeforeAnythingIsWritten)
{
    AgentFixture f;
    // Covers a zero amount, unknown names, a wrong date format and unknown ids. In the last case
    // the direction is odd as well, but the date is what gets reported.
    const struct {
        const char *tool;
        const char *args;
        QString error;
    } cases[] = {
        {"add_transaction", R"({"amount":0,"account":"cash","type":"sale"})", "Montant nul."},
        {"add_transaction", R"({"amount":10,"account":"bank","type":"sale"})",
         "Valeur inconnue : bank (attendu : orangeMoney, mvola, airtelMoney, cash)"},
        {"add_transaction", R"({"amount":10,"account":"cash","type":"sale","date":"10/03/2026"})",
         "Date invalide : 10/03/2026 (format AAAA-MM-JJ)"},
        {"add_transaction", R"({"amount":10,"account":"cash","type":"gift"})",
         "Valeur inconnue : gift (attendu : purchase, sale, expense)"},
        {"update_transaction", R"({"id":"nope","amount":5})", "Opération introuvable : nope"},
        {"delete_transaction", R"({"id":"nope"})", "Opération introuvable : nope"},
        {"list_transactions", R"({"direction":"x","from":"hier"})", "Date invalide : hier (format AAAA-MM-JJ)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(f.outcome(c.tool, js(c.args)), "Erreur : " + c.error);
    }
    // Running after all the cases, this shows that none of the refused calls left an entry on
    // disk.
    EXPECT_TRUE(awaitSync(AccountingStore(f.root).load()).isEmpty());
}

// ---------------------------------------------------------------- fees

TEST(AgentProductivityTools, FeePlansAreTheOptimizersCheapestFirst)
{
    AgentFixture f;
    const QList<OperatorTariff> tariffs = madagascarTariffs();
    const OrderedJson all = f.result("mobile_money_fees", js(R"({"amount":250000,"operation":"withdraw"})"));
    QList<qint64> fees;
    // An operator without a plan for this amount is skipped, so the expected list can be shorter
    // than the tariff list.
    for (const OperatorTariff &tariff : tariffs)
        if (auto plan = FeeOptimizer(12).plan(tariff, FeeKind::withdraw, 250000, false, TransferTarget::same))
            fees.append(plan->totalFee());
    // Only the sorted fees are compared, so operators with equal fees may come in either order.
    std::sort(fees.begin(), fees.end());
    ASSERT_EQ(all["plans"].size(), size_t(fees.size()));
    for (qsizetype i = 0; i < fees.size(); ++i)
        EXPECT_EQ(all["plans"][i]["total_fee"], fees[i]);

    // The operator is given in lower case and as part of its name, and must still narrow the plans
    // to one.
    const OrderedJson orange = f.result("mobile_money_fees", js(R"({"amount":250000,"operation":"transfer","operator":"orange","to_other_operator":true})"));
    const auto it = std::find_if(tariffs.begin(), tariffs.end(),
                                 [](const OperatorTariff &t) { return t.name.contains("Orange"); });
    ASSERT_NE(it, tariffs.end());
    // TransferTarget::other matches "to_other_operator" in the call; the plan for the same
    // operator could cost a different amount.
    const auto expected = FeeOptimizer(12).plan(*it, FeeKind::transfer, 250000, false, TransferTarget::other);
    ASSERT_TRUE(expected);
    ASSERT_EQ(orange["plans"].size(), 1u);
    const OrderedJson plan = orange["plans"][0];
    EXPECT_EQ(text(orange, "operation"), "transfer");
    EXPECT_EQ(text(plan, "operator"), it->name);
    EXPECT_EQ(plan["total_fee"], expected->totalFee());
    EXPECT_EQ(plan["operations"], expected->operationCount());
    EXPECT_EQ(plan["savings_vs_direct"], expected->savings());
    EXPECT_EQ(plan["split"].size(), size_t(expected->parts.size()));
    // The direct fee is optional, and its absence must appear as a JSON null, not as 0, which
    // would read as a free operation.
    EXPECT_EQ(plan["direct_fee"], expected->directFee ? OrderedJson(*expected->directFee) : OrderedJson());

    // An amount of 50 fits none of the grids. That is a valid answer with no plans and a note,
    // whereas an unknown operator is an error.
    const OrderedJson outside = f.result("mobile_money_fees", js(R"({"amount":50,"operation":"withdraw"})"));
    EXPECT_TRUE(outside["plans"].empty());
    EXPECT_EQ(text(outside, "note"), "Montant hors des grilles tarifaires.");
    // Only the start is compared, because the list of known operators follows it.
    EXPECT_TRUE(f.outcome("mobile_money_fees", js(R"({"amount":1000,"operation":"withdraw","operator":"Telma"})"))
                    .startsWith("Erreur : Opérateur inconnu : Telma (connus : "));

    const OrderedJson grids = f.result("list_fee_tariffs", OrderedJson::object());
    ASSERT_EQ(grids.size(), size_t(tariffs.size()));
    // The grids come back in the order of madagascarTariffs(), each exactly as its own toJson()
    // writes it.
    for (qsizetype i = 0; i < tariffs.size(); ++i)
        EXPECT_EQ(grids[i], tariffs[i].toJson());
}

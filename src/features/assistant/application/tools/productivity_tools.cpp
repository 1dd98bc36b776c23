/*
 * Lets the model read and change tasks and ledger entries and compare mobile money fees, through
 * the TaskAccess, LedgerAccess and FeeAccess seams. Arguments arrive as loose JSON, pass through
 * helpers that check names and dates, and go to the seam; the answer is JSON again, with the ids
 * that later calls need to name a task or an entry. Changes to existing records are handed to the
 * store as functions, which fill in only what the model sent. Deletions read the record first, so
 * the answer can tell what was removed. The table at the end binds each function to its name, its
 * schema and, for deletions, its question.
 */
#include "features/assistant/application/tools/all_tools.h"

#include "core/formatting/search_fold.h"
#include "core/services/fee_access.h"
#include "core/services/ledger_access.h"
#include "core/services/task_access.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <QRegularExpression>
#include <QUuid>

#include <algorithm>

namespace {

// These lists serve twice, as the choices offered in the schemas and as the names enumNamed
// accepts. Accounts and types are also the keys of the summary, so a name added here shows up
// there with a zero. The spelling goes into stored entries: renaming a value would stop older
// entries from matching the filter.
const QStringList accountNames{QStringLiteral("orangeMoney"), QStringLiteral("mvola"), QStringLiteral("airtelMoney"),
                               QStringLiteral("cash")};
const QStringList typeNames{QStringLiteral("purchase"), QStringLiteral("sale"), QStringLiteral("expense")};
const QStringList directionNames{QStringLiteral("credit"), QStringLiteral("debit")};

QString newId()
{
    // Random, so an id can be made here without asking a store. Tasks, blocks, items and ledger
    // entries all get theirs this way.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// ---------------------------------------------------------------- tasks

OrderedJson taskJson(const TaskRecord &task, bool full)
{
    // Progress is counted over all blocks together: a checklist with 2 of 3 items done and another
    // with 1 of 4 give done 3 and total 7.
    int done = 0;
    int total = 0;
    for (const TaskBlockRecord &block : task.blocks)
        for (const TaskItemRecord &item : block.items) {
            ++total;
            done += item.done ? 1 : 0;
        }
    OrderedJson json{{"id", toJsonString(task.id)},
                     {"title", toJsonString(task.title)},
                     {"done", done},
                     {"total", total},
                     {"updated", toJsonString(toolDate(task.updatedAt))}};
    // The short form stops here, so a listing carries no item ids. To tick an item by its id, the
    // model needs the full form, which get_task and the answers to creating and updating a task
    // give.
    if (!full)
        return json;
    OrderedJson blocks = OrderedJson::array();
    for (const TaskBlockRecord &block : task.blocks) {
        if (!block.checklist) {
            blocks.push_back(OrderedJson{{"type", "text"}, {"text", toJsonString(block.text)}});
            continue;
        }
        OrderedJson items = OrderedJson::array();
        for (const TaskItemRecord &item : block.items)
            items.push_back(
                OrderedJson{{"id", toJsonString(item.id)}, {"text", toJsonString(item.text)}, {"done", item.done}});
        blocks.push_back(
            OrderedJson{{"type", "checklist"}, {"title", toJsonString(block.text)}, {"items", std::move(items)}});
    }
    json["blocks"] = std::move(blocks);
    return json;
}

// An item named by its id, or by its text ignoring case, accents and surrounding spaces.
bool isNamed(const TaskItemRecord &item, const QStringList &values)
{
    // With both sides folded, " Café " names an item "cafe". Every item with that text matches, so
    // two items "Pain" both change when named by text; an id has to match exactly.
    const QString text = foldForSearch(item.text.trimmed());
    return std::any_of(values.cbegin(), values.cend(), [&](const QString &value) {
        return value == item.id || foldForSearch(value.trimmed()) == text;
    });
}

// The id is taken by value because the coroutine may still be suspended when the caller's string
// is gone, and the error needs it after the wait.
QCoro::Task<TaskRecord> loadTask(TaskAccess &tasks, QString id)
{
    auto loading = tasks.load(id);
    auto task = co_await std::move(loading);
    if (!task)
        throw ToolError(QStringLiteral("Tâche introuvable : ") + id);
    co_return std::move(*task);
}

QCoro::Task<ToolResult> saveTask(TaskAccess &tasks, TaskRecord task)
{
    auto saving = tasks.save(std::move(task));
    const TaskRecord saved = co_await std::move(saving);
    // Reached only once the save has succeeded, since a failure leaves the coroutine at the
    // co_await above. The answer is built from the record the store gave back, not from the one
    // sent.
    tasks.markStale();
    co_return taskJson(saved, true);
}

QCoro::Task<ToolResult> listTasks(ToolArgs, AgentToolContext &context)
{
    auto loading = context.tasks().loadAll();
    const QList<TaskRecord> tasks = co_await std::move(loading);
    OrderedJson list = OrderedJson::array();
    for (const TaskRecord &task : tasks)
        list.push_back(taskJson(task, false));
    co_return list;
}

QCoro::Task<ToolResult> getTask(ToolArgs args, AgentToolContext &context)
{
    auto loading = loadTask(context.tasks(), args.str("id"));
    co_return taskJson(co_await std::move(loading), true);
}

QCoro::Task<ToolResult> createTask(ToolArgs args, AgentToolContext &context)
{
    TaskAccess &tasks = context.tasks();
    // One reading of the clock fills both times, so they are equal in a new task.
    const QDateTime now = QDateTime::currentDateTime();
    TaskRecord task{newId(), args.str("title"), now, now};
    if (const auto text = args.optStr("text"))
        task.blocks.append({newId(), false, *text});
    // Without items no checklist is made, and checklist_title has no effect. When both are given,
    // the text block comes first.
    if (const QStringList items = args.strings("items"); !items.isEmpty()) {
        TaskBlockRecord checklist{newId(), true, args.text("checklist_title")};
        for (const QString &item : items)
            checklist.items.append({newId(), item, false});
        task.blocks.append(std::move(checklist));
    }
    co_return co_await saveTask(tasks, std::move(task));
}

QCoro::Task<ToolResult> updateTask(ToolArgs args, AgentToolContext &context)
{
    TaskAccess &tasks = context.tasks();
    const QString id = args.str("id");
    // Plain values only: the change runs on the store's worker, between its read and its write.
    auto change = [title = args.optStr("title"), text = args.optStr("append_text"), added = args.strings("add_items"),
                   check = args.strings("check"), uncheck = args.strings("uncheck"),
                   removed = args.strings("remove_items")](TaskRecord task) {
        if (title)
            task.title = *title;
        if (text)
            task.blocks.append({newId(), false, *text});
        if (!added.isEmpty()) {
            // Searching from the end finds the last checklist even when text blocks follow it, as
            // the one appended just above does.
            auto last = std::find_if(task.blocks.rbegin(), task.blocks.rend(),
                                     [](const TaskBlockRecord &block) { return block.checklist; });
            if (last == task.blocks.rend()) {
                task.blocks.append({newId(), true, QString()});
                // Appending may move the list's storage, which makes `last` invalid. It is taken
                // again and now points at the checklist just added.
                last = task.blocks.rbegin();
            }
            for (const QString &item : added)
                last->items.append({newId(), item, false});
        }
        // Runs after the additions, so one call can add "Pain" and tick it by its text. For an
        // item named in both lists, uncheck has the last word over check, and removal follows
        // both: an item named in all three is gone.
        for (TaskBlockRecord &block : task.blocks) {
            for (TaskItemRecord &item : block.items) {
                if (isNamed(item, check))
                    item.done = true;
                if (isNamed(item, uncheck))
                    item.done = false;
            }
            block.items.removeIf([&](const TaskItemRecord &item) { return isNamed(item, removed); });
        }
        return task;
    };
    auto updating = tasks.update(id, std::move(change));
    const std::optional<TaskRecord> saved = co_await std::move(updating);
    // An empty result means no task was there to change, so the call fails before markStale.
    if (!saved)
        throw ToolError(QStringLiteral("Tâche introuvable : ") + id);
    tasks.markStale();
    co_return taskJson(*saved, true);
}

QCoro::Task<ToolResult> deleteTask(ToolArgs args, AgentToolContext &context)
{
    TaskAccess &tasks = context.tasks();
    const QString id = args.str("id");
    // Loaded first for two reasons: an unknown id fails before anything is removed, and the answer
    // can give the title, which is no longer there to read afterwards.
    auto loading = loadTask(tasks, id);
    const TaskRecord task = co_await std::move(loading);
    auto removing = tasks.remove(id);
    co_await std::move(removing);
    tasks.markStale();
    co_return OrderedJson{{"deleted", toJsonString(task.title)}};
}

std::optional<QString> confirmDeleteTask(const ToolArgs &args, const AgentToolContext &)
{
    // The question shows the id the model sent, because a confirmation hook is a plain function
    // and cannot await the loading of the title.
    return QStringLiteral("Supprimer définitivement la tâche ") + args.text("id") + QStringLiteral(" ?");
}

// ---------------------------------------------------------------- ledger

// The name among `values` that `text` spells, ignoring case, spaces, "_" and "-".
std::optional<QString> enumNamed(const QStringList &values, const std::optional<QString> &text)
{
    // Absent stays absent, which the callers read as no filter, no change or the default. Only a
    // text that is present and unknown throws, so the result for a present text holds a value.
    if (!text)
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[\\s_-]"));
    // Only the given text loses its separators, which works because no listed value contains one:
    // "Orange Money", "orange_money" and "ORANGE-MONEY" all become "orangemoney", as orangeMoney
    // does in lower case. A new value with a separator in it could never match.
    const QString key = text->toLower().remove(separators);
    for (const QString &value : values)
        if (value.toLower() == key)
            return value;
    throw ToolError(QStringLiteral("Valeur inconnue : ") + *text + QStringLiteral(" (attendu : ")
                    + values.join(QStringLiteral(", ")) + QStringLiteral(")"));
}

std::optional<QDateTime> dateOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const QString trimmed = text->trimmed();
    // A day stands for its first moment in local time: the 31st becomes the 31st at 00:00.
    // filteredLedger builds its inclusive end day on this.
    if (const QDate day = QDate::fromString(trimmed, Qt::ISODate); day.isValid())
        return day.startOfDay();
    for (const Qt::DateFormat format : {Qt::ISODateWithMs, Qt::ISODate})
        if (const QDateTime time = QDateTime::fromString(trimmed, format); time.isValid())
            return time;
    throw ToolError(QStringLiteral("Date invalide : ") + *text + QStringLiteral(" (format AAAA-MM-JJ)"));
}

OrderedJson ledgerJson(const LedgerRecord &entry)
{
    // The amount goes out both as stored and as signedAmount() gives it, so the model can add
    // entries up without working out the sign from the direction. The time of day is left out of
    // the date, and an empty note is left out altogether.
    OrderedJson json{{"id", toJsonString(entry.id)},
                     {"date", toJsonString(entry.date.toString(QStringLiteral("yyyy-MM-dd")))},
                     {"amount", entry.amount},
                     {"signed_amount", entry.signedAmount()},
                     {"account", toJsonString(entry.account)},
                     {"type", toJsonString(entry.type)},
                     {"direction", toJsonString(entry.direction)}};
    if (!entry.note.isEmpty())
        json["note"] = toJsonString(entry.note);
    return json;
}

OrderedJson filterProperties()
{
    // Used by both tools that read the ledger, so they offer the same filters. filteredLedger
    // reads these keys by name; a filter added here has no effect until it is read there.
    return OrderedJson{{"from", sStr(QStringLiteral("Date de début incluse (AAAA-MM-JJ)."))},
                       {"to", sStr(QStringLiteral("Date de fin incluse (AAAA-MM-JJ)."))},
                       {"account", sStr(QStringLiteral("Compte."), accountNames)},
                       {"type", sStr(QStringLiteral("Type."), typeNames)},
                       {"query", sStr(QStringLiteral("Texte recherché dans la note."))}};
}

// The ledger, newest first, kept to what the filter parameters ask; they are checked first.
QCoro::Task<QList<LedgerRecord>> filteredLedger(const ToolArgs &args, AgentToolContext &context)
{
    // `args` is a reference held across a suspension. It stays valid because both callers keep the
    // arguments in their own coroutine and wait there until this one has finished.
    const auto from = dateOf(args.optStr("from"));
    const auto to = dateOf(args.optStr("to"));
    const auto account = enumNamed(accountNames, args.optStr("account"));
    const auto type = enumNamed(typeNames, args.optStr("type"));
    const QString query = foldForSearch(args.optStr("query").value_or(QString()));
    auto reading = context.ledger().entries();
    QList<LedgerRecord> entries = co_await std::move(reading);
    entries.removeIf([&](const LedgerRecord &entry) {
        // The end day counts in full: `to` is that day's midnight, so with `to` on the 31st, a day
        // of 24 hours, an entry at 18:00 stays and one at 00:00 on the 1st goes. Filters that were
        // not given drop nothing; an absent query becomes empty text, which every note contains.
        return (from && entry.date < *from) || (to && entry.date >= to->addSecs(86400))
               || (account && entry.account != *account) || (type && entry.type != *type)
               || !foldForSearch(entry.note).contains(query);
    });
    co_return entries;
}

QCoro::Task<ToolResult> listTransactions(ToolArgs args, AgentToolContext &context)
{
    // A limit of 0 becomes 1, 5000 becomes 1000, and no limit at all gives 100.
    const qint64 limit = std::clamp<qint64>(args.optInt("limit").value_or(100), 1, 1000);
    auto filtering = filteredLedger(args, context);
    const QList<LedgerRecord> entries = co_await std::move(filtering);
    OrderedJson list = OrderedJson::array();
    for (const LedgerRecord &entry : entries.mid(0, limit))
        list.push_back(ledgerJson(entry));
    // The total is counted before the cut: 250 matches with a limit of 100 give a total of 250 and
    // 100 entries, so the model can tell that more exist.
    co_return OrderedJson{{"total", entries.size()}, {"entries", std::move(list)}};
}

QCoro::Task<ToolResult> accountingSummary(ToolArgs args, AgentToolContext &context)
{
    auto filtering = filteredLedger(args, context);
    const QList<LedgerRecord> entries = co_await std::move(filtering);
    OrderedJson balances = OrderedJson::object();
    // Starting each name at zero keeps accounts and types without entries in the answer. The
    // contains tests below depend on it: a stored name outside the lists adds no key of its own.
    for (const QString &account : accountNames)
        balances[account.toStdString()] = qint64(0);
    OrderedJson totals = OrderedJson::object();
    for (const QString &type : typeNames)
        totals[type.toStdString()] = qint64(0);
    qint64 net = 0;
    // Balances and net add signed amounts, totals by type add plain ones. A cash sale signed +5000
    // and a cash expense signed -2000 give cash 3000, sale 5000, expense 2000 and net 3000. An
    // entry with an unlisted account or type still counts in net. Only filtered entries are
    // summed, so with a start date a balance is the movement since then, not what the account
    // holds.
    for (const LedgerRecord &entry : entries) {
        if (balances.contains(entry.account.toStdString()))
            balances[entry.account.toStdString()] = balances[entry.account.toStdString()].get<qint64>()
                                                    + entry.signedAmount();
        if (totals.contains(entry.type.toStdString()))
            totals[entry.type.toStdString()] = totals[entry.type.toStdString()].get<qint64>() + entry.amount;
        net += entry.signedAmount();
    }
    co_return OrderedJson{{"entries", entries.size()},
                          {"balance_by_account", std::move(balances)},
                          {"total_by_type", std::move(totals)},
                          {"net", net}};
}

QCoro::Task<LedgerRecord> findEntry(AgentToolContext &context, QString id)
{
    // Goes through the entries until the first with this id. The caller gets a copy, which stays
    // usable after the entry has been removed.
    auto reading = context.ledger().entries();
    const QList<LedgerRecord> entries = co_await std::move(reading);
    for (const LedgerRecord &entry : entries)
        if (entry.id == id)
            co_return entry;
    throw ToolError(QStringLiteral("Opération introuvable : ") + id);
}

QCoro::Task<ToolResult> addTransaction(ToolArgs args, AgentToolContext &context)
{
    // The sign is dropped, so -5000 and 5000 are both stored as 5000; whether money comes in or
    // goes out is set through the direction below.
    const qint64 amount = std::abs(args.integer("amount"));
    if (amount == 0)
        throw ToolError(QStringLiteral("Montant nul."));
    // The dereferences hold because enumNamed returns nothing only for an absent text, and here a
    // text is always passed; a wrong name throws instead. This all happens before the save, so a
    // refused value stores nothing.
    LedgerRecord entry{newId(), dateOf(args.optStr("date")).value_or(QDateTime::currentDateTime()), amount,
                       *enumNamed(accountNames, args.str("account")), *enumNamed(typeNames, args.str("type"))};
    // A direction the model gives wins. Otherwise a sale is a credit, and a purchase or an expense
    // a debit. The comparison can be exact because the type has already been brought to its listed
    // spelling: "Sale" is "sale" by now.
    entry.direction = enumNamed(directionNames, args.optStr("direction"))
                          .value_or(entry.type == u"sale" ? QStringLiteral("credit") : QStringLiteral("debit"));
    entry.note = args.text("note");
    auto saving = context.ledger().save(entry);
    co_await std::move(saving);
    co_return OrderedJson{{"added", ledgerJson(entry)}};
}

QCoro::Task<ToolResult> updateTransaction(ToolArgs args, AgentToolContext &context)
{
    // Every value is checked before the ledger is read or written.
    const auto amount = args.has("amount") ? std::optional(std::abs(args.integer("amount"))) : std::nullopt;
    const auto account = enumNamed(accountNames, args.optStr("account"));
    const auto type = enumNamed(typeNames, args.optStr("type"));
    const auto direction = enumNamed(directionNames, args.optStr("direction"));
    const auto date = dateOf(args.optStr("date"));
    // The presence of the key decides, not its content: an empty note that was sent clears the
    // stored one, while a call without the key leaves it alone.
    const auto note = args.json().contains("note") ? std::optional(args.text("note")) : std::nullopt;
    const QString id = args.str("id");
    // Captures copies only, so the function does not depend on this call's arguments when the
    // store runs it. An absent value keeps what the entry already has. Type and direction are
    // independent here: an expense turned into a sale keeps its stored direction unless a new one
    // is sent.
    auto change = [amount, account, type, direction, date, note](LedgerRecord entry) {
        entry.amount = amount.value_or(entry.amount);
        entry.account = account.value_or(entry.account);
        entry.type = type.value_or(entry.type);
        entry.direction = direction.value_or(entry.direction);
        entry.date = date.value_or(entry.date);
        entry.note = note.value_or(entry.note);
        return entry;
    };
    auto updating = context.ledger().update(id, std::move(change));
    const std::optional<LedgerRecord> entry = co_await std::move(updating);
    if (!entry)
        throw ToolError(QStringLiteral("Opération introuvable : ") + id);
    co_return OrderedJson{{"updated", ledgerJson(*entry)}};
}

QCoro::Task<ToolResult> deleteTransaction(ToolArgs args, AgentToolContext &context)
{
    // Looked up first, so an unknown id fails before anything is removed and the answer can hold
    // the whole entry, not just its id.
    auto finding = findEntry(context, args.str("id"));
    const LedgerRecord entry = co_await std::move(finding);
    auto removing = context.ledger().remove(entry.id);
    co_await std::move(removing);
    co_return OrderedJson{{"deleted", ledgerJson(entry)}};
}

std::optional<QString> confirmDeleteTransaction(const ToolArgs &args, const AgentToolContext &)
{
    return QStringLiteral("Supprimer définitivement l'opération comptable ") + args.text("id") + QStringLiteral(" ?");
}

// ---------------------------------------------------------------- fees

QString nameOf(const OrderedJson &tariff)
{
    // A tariff without a text name gives an empty name rather than an error, and still takes part
    // when no operator is asked for.
    const auto it = tariff.find("name");
    return it != tariff.end() && it->is_string() ? fromJsonString(*it) : QString();
}

OrderedJson planJson(const FeePlanRecord &plan)
{
    OrderedJson split = OrderedJson::array();
    for (const FeePartRecord &part : plan.parts)
        split.push_back(OrderedJson{{"amount", part.amount}, {"fee", part.fee}, {"count", part.count}});
    // The direct_fee key is always there, null when the plan has no direct fee, so the model can
    // tell "not possible in one go" from a fee of zero.
    return OrderedJson{{"operator", toJsonString(plan.operatorName)},
                       {"total_fee", plan.totalFee},
                       {"direct_fee", plan.directFee ? OrderedJson(*plan.directFee) : OrderedJson()},
                       {"operations", plan.operations},
                       {"savings_vs_direct", plan.savings},
                       {"split", std::move(split)}};
}

QCoro::Task<ToolResult> mobileMoneyFees(ToolArgs args, AgentToolContext &context)
{
    const qint64 amount = args.integer("amount");
    // Any value but "withdraw" is computed and reported as a transfer.
    const bool withdraw = args.str("operation") == u"withdraw";
    const FeeAccess &fees = context.fees();
    const QList<OrderedJson> tariffs = fees.tariffs();
    // Positions are kept rather than tariffs, because plan() names a tariff by its place in
    // tariffs(). The names are gathered from all tariffs, chosen or not, so that the error can
    // list the known operators.
    QList<qsizetype> chosen;
    QStringList names;
    const auto wanted = args.optStr("operator");
    for (qsizetype i = 0; i < tariffs.size(); ++i) {
        names.append(nameOf(tariffs[i]));
        // Part of a name is enough: "orange" picks "Orange Money", and "money" picks each operator
        // with that word in its name. Without an operator, all are compared.
        if (!wanted || foldForSearch(names.last()).contains(foldForSearch(*wanted)))
            chosen.append(i);
    }
    if (chosen.isEmpty())
        throw ToolError(QStringLiteral("Opérateur inconnu : ") + *wanted + QStringLiteral(" (connus : ")
                        + names.join(QStringLiteral(", ")) + QStringLiteral(")"));
    // An operator for which plan() gives nothing is left out of the comparison without an error.
    // If none is left, the note at the end explains the empty list.
    QList<FeePlanRecord> plans;
    for (const qsizetype index : chosen)
        if (auto plan = fees.plan(index, withdraw, amount, args.flag("via_app"), args.flag("to_other_operator")))
            plans.append(std::move(*plan));
    // The cheapest plan comes first. A stable sort keeps equal fees in the order of the tariffs:
    // fees of 300, 200 and 300 come out as second, first, third.
    std::stable_sort(plans.begin(), plans.end(),
                     [](const FeePlanRecord &a, const FeePlanRecord &b) { return a.totalFee < b.totalFee; });
    OrderedJson list = OrderedJson::array();
    for (const FeePlanRecord &plan : plans)
        list.push_back(planJson(plan));
    OrderedJson out{{"amount", amount},
                    {"operation", withdraw ? "withdraw" : "transfer"},
                    {"plans", std::move(list)}};
    if (plans.isEmpty())
        out["note"] = "Montant hors des grilles tarifaires.";
    co_return out;
}

QCoro::Task<ToolResult> listFeeTariffs(ToolArgs, AgentToolContext &context)
{
    // The tariffs go out in the JSON form the seam holds them in, so the model sees whatever
    // fields they have.
    OrderedJson list = OrderedJson::array();
    for (const OrderedJson &tariff : context.fees().tariffs())
        list.push_back(tariff);
    co_return list;
}

// The values are matched to the fields of AgentTool by position, so their order has to follow the
// struct. `insist` stays unset, which leaves the questions of these tools to the user's
// confirmation setting. The labels come as plain literals with accents, hence the decoding from
// UTF-8.
AgentTool tool(const char *name, const char *label, const QString &description, OrderedJson properties,
               QStringList required, AgentTool::Run run, AgentTool::Confirm confirm = {})
{
    return {QString::fromUtf8(name), QString::fromUtf8(label), description, std::move(properties),
            std::move(required), std::move(run), std::move(confirm)};
}

} // namespace

QList<AgentTool> productivityTools()
{
    const QStringList id{QStringLiteral("id")};
    const OrderedJson taskId{{"id", sStr(QStringLiteral("Id de la tâche."))}};
    const OrderedJson entryId{{"id", sStr(QStringLiteral("Id de l’opération."))}};
    // list_transactions takes the shared filters plus a limit. accounting_summary gets the filters
    // alone, because it adds up every matching entry and a limit would falsify its sums.
    OrderedJson listing = filterProperties();
    listing["limit"] = sInt(QStringLiteral("Maximum renvoyé (défaut 100)."));
    // The model sees the tools in this order. Only the two deletions carry a question; creating
    // and updating run without one.
    return {
        tool("list_tasks", "Tâches", QStringLiteral("Liste les tâches (id, titre, progression des cases cochées)."),
             OrderedJson::object(), {}, &listTasks),
        tool("get_task", "Lecture de la tâche",
             QStringLiteral("Contenu complet d'une tâche : blocs de texte et listes à cocher (avec les ids des cases)."),
             taskId, id, &getTask),
        tool("create_task", "Création de la tâche",
             QStringLiteral("Crée une tâche avec un texte et/ou une liste à cocher."),
             OrderedJson{{"title", sStr(QStringLiteral("Titre."))},
                         {"text", sStr(QStringLiteral("Description libre (optionnelle)."))},
                         {"checklist_title", sStr(QStringLiteral("Titre de la liste à cocher (optionnel)."))},
                         {"items", sStrList(QStringLiteral("Cases à cocher (optionnelles)."))}},
             {QStringLiteral("title")}, &createTask),
        tool("update_task", "Modification de la tâche",
             QStringLiteral("Modifie une tâche : titre, ajout de texte, ajout de cases, cocher / décocher / retirer des "
                            "cases (par id ou par texte exact)."),
             OrderedJson{{"id", sStr(QStringLiteral("Id de la tâche."))},
                         {"title", sStr(QStringLiteral("Nouveau titre."))},
                         {"append_text", sStr(QStringLiteral("Texte ajouté dans un nouveau bloc."))},
                         {"add_items", sStrList(QStringLiteral("Cases ajoutées à la dernière liste."))},
                         {"check", sStrList(QStringLiteral("Cases à cocher (id ou texte)."))},
                         {"uncheck", sStrList(QStringLiteral("Cases à décocher (id ou texte)."))},
                         {"remove_items", sStrList(QStringLiteral("Cases à retirer (id ou texte)."))}},
             id, &updateTask),
        tool("delete_task", "Suppression de la tâche", QStringLiteral("Supprime définitivement une tâche."), taskId,
             id, &deleteTask, &confirmDeleteTask),
        tool("list_transactions", "Comptabilité",
             QStringLiteral("Liste les opérations comptables (montants en Ariary), les plus récentes d’abord, avec "
                            "filtres."),
             listing, {}, &listTransactions),
        tool("accounting_summary", "Bilan comptable",
             QStringLiteral("Bilan (Ariary) sur une période : solde par compte, total des ventes, achats et dépenses, "
                            "résultat net."),
             filterProperties(), {}, &accountingSummary),
        tool("add_transaction", "Nouvelle opération",
             QStringLiteral("Ajoute une opération comptable. Le sens par défaut : vente = entrée (credit), "
                            "achat/dépense = sortie (debit)."),
             OrderedJson{{"amount", sInt(QStringLiteral("Montant positif en Ariary."))},
                         {"account", sStr(QStringLiteral("Compte."), accountNames)},
                         {"type", sStr(QStringLiteral("Type."), typeNames)},
                         {"direction", sStr(QStringLiteral("Sens (optionnel)."), directionNames)},
                         {"date", sStr(QStringLiteral("Date AAAA-MM-JJ (défaut aujourd'hui)."))},
                         {"note", sStr(QStringLiteral("Libellé."))}},
             {QStringLiteral("amount"), QStringLiteral("account"), QStringLiteral("type")}, &addTransaction),
        tool("update_transaction", "Modification de l’opération",
             QStringLiteral("Modifie une opération comptable existante (par id)."),
             OrderedJson{{"id", sStr(QStringLiteral("Id de l’opération."))},
                         {"amount", sInt(QStringLiteral("Montant positif en Ariary."))},
                         {"account", sStr(QStringLiteral("Compte."), accountNames)},
                         {"type", sStr(QStringLiteral("Type."), typeNames)},
                         {"direction", sStr(QStringLiteral("Sens."), directionNames)},
                         {"date", sStr(QStringLiteral("Date AAAA-MM-JJ."))},
                         {"note", sStr(QStringLiteral("Libellé."))}},
             id, &updateTransaction),
        tool("delete_transaction", "Suppression de l’opération",
             QStringLiteral("Supprime définitivement une opération comptable."), entryId, id, &deleteTransaction,
             &confirmDeleteTransaction),
        tool("mobile_money_fees", "Calcul des frais",
             QStringLiteral("Calcule les frais mobile money (Madagascar : MVola, Orange Money, Airtel Money…) pour un "
                            "retrait ou un transfert, et la façon la moins chère de découper le montant. Sans "
                            "opérateur : compare tous."),
             OrderedJson{{"amount", sInt(QStringLiteral("Montant en Ariary."))},
                         {"operation", sStr(QStringLiteral("Type d’opération."),
                                            {QStringLiteral("withdraw"), QStringLiteral("transfer")})},
                         {"operator", sStr(QStringLiteral("Opérateur (optionnel)."))},
                         {"to_other_operator", sBool(QStringLiteral("Transfert vers un autre opérateur."))},
                         {"via_app", sBool(QStringLiteral("Transfert fait depuis l'application de l'opérateur."))}},
             {QStringLiteral("amount"), QStringLiteral("operation")}, &mobileMoneyFees),
        tool("list_fee_tariffs", "Grilles tarifaires",
             QStringLiteral("Grilles de frais mobile money utilisées (par tranche)."), OrderedJson::object(), {},
             &listFeeTariffs),
    };
}

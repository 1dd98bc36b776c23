/*
 * Gives the model two operations on file metadata, a listing that changes nothing and a cleaning
 * that stores its result, both carried out by the MetadataCleaning seam. Each resolves the path it
 * was given, outside the workspace too, and checks that something is there before the cleaner sees
 * it. Cleaning settles the save mode and the destination once, then handles the files one after
 * another, so a failure costs one entry of the answer. The confirmation hooks read the same raw
 * arguments as the cleaning itself, and their idea of a replacement has to match the one
 * saveModeOf applies.
 */
#include "features/assistant/application/tools/all_tools.h"

#include "core/services/metadata_cleaning.h"
#include "core/services/on_worker.h"
#include "features/assistant/application/tools/agent_tool_context.h"
#include "features/assistant/application/tools/library_tool_support.h"
#include "features/assistant/domain/tool_error.h"
#include "features/assistant/domain/tool_schema_helpers.h"

#include <QFileInfo>

namespace {

using library_tools::pathHelp;

const QStringList saveModes{QStringLiteral("copy"), QStringLiteral("replace"), QStringLiteral("library")};
// Caps the values of one finding, not the number of findings: a finding with 35 values reaches the
// model with its first 20 and no mark of the cut.
constexpr qsizetype maxValuesShown = 20;

// Looks at the disk on a worker, so a slow device does not hold up the calling thread. The error
// quotes `shown`, the path as the model wrote it, not the resolved one.
QCoro::Task<void> mustBeFile(QString path, QString shown)
{
    auto checking = onWorker([path] { return QFileInfo::exists(path); });
    if (!(co_await std::move(checking)).take())
        throw ToolError(QStringLiteral("Fichier introuvable : ") + shown);
}

QCoro::Task<ToolResult> inspect(ToolArgs args, AgentToolContext &context)
{
    const QString given = args.str("path");
    const QString path = co_await context.resolve(given, true);
    co_await mustBeFile(path, given);
    auto inspecting = context.cleaner().inspect(path);
    const CleaningInspection result = co_await std::move(inspecting);

    OrderedJson findings = OrderedJson::array();
    int sensitive = 0;
    for (const CleaningFinding &finding : result.findings) {
        sensitive += finding.sensitive ? 1 : 0;
        OrderedJson json{{"category", toJsonString(finding.category)}, {"label", toJsonString(finding.label)}};
        // Written only when false, so a finding without the flag is a sensitive one. Two sensitive
        // findings and one other give a sensitive_count of 2 and a single flag.
        if (!finding.sensitive)
            json["sensitive"] = false;
        if (!finding.values.isEmpty()) {
            OrderedJson values = OrderedJson::object();
            for (const auto &[key, value] : finding.values.mid(0, maxValuesShown))
                values[key.toStdString()] = toJsonString(value);
            json["values"] = std::move(values);
        }
        findings.push_back(std::move(json));
    }
    OrderedJson out{{"path", toJsonString(context.rel(path))}, {"format", toJsonString(result.format)}};
    if (result.error)
        out["error"] = toJsonString(*result.error);
    out["sensitive_count"] = sensitive;
    out["findings"] = std::move(findings);
    co_return out;
}

bool isOutside(const AgentToolContext &context, const QString &path)
{
    // Relies on rel() handing back unchanged a path that is not below the root: with root /w,
    // /w/a.jpg becomes a.jpg and is inside, while /x/a.jpg stays as it is and is outside. The path
    // must already be absolute, since a relative one would come back unchanged too.
    return context.rel(path) == path;
}

// A path as resolve() would give it, lexically; nothing when it would be refused.
std::optional<QString> lexicalPath(const AgentToolContext &context, const QString &given)
{
    // insistOnClean is a plain function and cannot await resolve(), so it works with the lexical
    // step alone.
    const auto root = context.rootOrNull();
    if (!root)
        return std::nullopt;
    try {
        return AgentToolContext::resolveLexically(*root, given, true);
    } catch (const ToolError &) {
        return std::nullopt;
    }
}

QString saveModeOf(const ToolArgs &args)
{
    // The flag wins over `save`, whatever that holds. replaces() applies the same rule, so a
    // change here has to be made there as well, or an original could be replaced without the
    // question.
    if (args.flag("replace_original"))
        return QStringLiteral("replace");
    const QString mode = args.optStr("save").value_or(QStringLiteral("copy"));
    if (!saveModes.contains(mode))
        throw ToolError(QStringLiteral("save inconnu : ") + mode + QStringLiteral(" (attendu : ")
                        + saveModes.join(QStringLiteral(", ")) + QStringLiteral(")"));
    return mode;
}

// One file cleaned and, when the copy is clean, stored; the temporary copy never stays behind.
QCoro::Task<OrderedJson> cleanOne(AgentToolContext &context, QString given, QString mode,
                                  std::optional<QString> folder)
{
    const QString path = co_await context.resolve(given, true);
    co_await mustBeFile(path, given);
    MetadataCleaning &cleaner = context.cleaner();
    auto cleaning = cleaner.clean(path);
    const CleaningReport report = co_await std::move(cleaning);

    OrderedJson entry{{"file", toJsonString(QFileInfo(path).fileName())},
                      {"status", toJsonString(report.status)},
                      {"format", toJsonString(report.format)},
                      {"removed", textList(report.removed)}};
    if (!report.remaining.isEmpty())
        entry["still_present"] = textList(report.remaining);
    if (!report.caveats.isEmpty())
        entry["caveats"] = textList(report.caveats);
    if (report.error)
        entry["error"] = toJsonString(*report.error);
    if (!report.cleanedPath)
        co_return entry;

    const QString copy = *report.cleanedPath;
    // A handler cannot contain co_await, so the exception is kept here, the copy is erased, and
    // only then is it thrown again for clean() to report.
    std::exception_ptr failure;
    try {
        // A file of the device is only read; only a confirmed replacement may write beside it.
        if (report.keepable && !folder && mode != u"replace" && isOutside(context, path))
            throw ToolError(QStringLiteral("Fichier hors du dossier de travail : la copie ne peut pas être posée à "
                                           "côté ; utiliser save=library."));
        if (report.keepable) {
            // `folder` is set only in library mode and then decides alone; otherwise the last
            // argument tells a replacement from a copy. A report that is not keepable skips this
            // step, and its entry carries no saved_as.
            auto storing = folder ? cleaner.storeCleanedIn(*folder, path, copy)
                                  : cleaner.storeCleaned(path, copy, mode == u"replace");
            const QString stored = co_await std::move(storing);
            entry["saved_as"] = toJsonString(context.rel(stored));
            entry["save"] = toJsonString(mode);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // An erase failure is dropped: it must neither hide a storing failure nor turn a stored file
    // into a failed entry.
    try {
        auto erasing = cleaner.eraseCopy(copy);
        co_await std::move(erasing);
    } catch (...) {
    }
    if (failure)
        std::rethrow_exception(failure);
    co_return entry;
}

QCoro::Task<ToolResult> clean(ToolArgs args, AgentToolContext &context)
{
    const QString mode = saveModeOf(args);
    const QStringList paths = args.strings("paths");
    if (paths.isEmpty())
        throw ToolError(QStringLiteral("Paramètre manquant : paths"));
    std::optional<QString> folder;
    if (mode == u"library") {
        // Resolved without `anywhere`, so the destination has to be inside the workspace, and
        // before the loop, so a refused folder ends the call before any file is cleaned.
        auto resolving = context.resolve(args.text("folder"));
        folder = co_await std::move(resolving);
    }
    OrderedJson entries = OrderedJson::array();
    // Entries keep the order of `paths`. If the second of three files is missing, the answer still
    // has three entries, the second with status "failed" and the path as given, and the third file
    // is cleaned.
    for (const QString &given : paths) {
        std::optional<QString> error;
        try {
            auto cleaning = cleanOne(context, given, mode, folder);
            entries.push_back(co_await std::move(cleaning));
        } catch (...) {
            error = toolErrorText(std::current_exception());
        }
        if (error)
            entries.push_back(OrderedJson{
                {"file", toJsonString(given)}, {"status", "failed"}, {"error", toJsonString(*error)}});
    }
    co_return entries;
}

bool replaces(const ToolArgs &args)
{
    return args.flag("replace_original") || args.optStr("save") == QStringLiteral("replace");
}

std::optional<QString> confirmClean(const ToolArgs &args, const AgentToolContext &)
{
    // An unknown `save` value ends here as well: no question is asked, and saveModeOf then refuses
    // the call.
    if (!replaces(args))
        return std::nullopt;
    QStringList lines;
    for (const QString &path : args.strings("paths"))
        lines.append(QStringLiteral("• ") + path);
    return QStringLiteral("Nettoyer et REMPLACER l'original de :\n") + lines.join(u'\n');
}

// Replacing a file outside the workspace is always asked.
bool insistOnClean(const ToolArgs &args, const AgentToolContext &context)
{
    if (!replaces(args))
        return false;
    // One path is enough to insist for the whole call, since one question covers all its files. A
    // path that cannot be resolved counts as outside.
    for (const QString &given : args.strings("paths")) {
        const auto path = lexicalPath(context, given);
        if (!path || isOutside(context, *path))
            return true;
    }
    return false;
}

} // namespace

QList<AgentTool> cleanerTools()
{
    const AgentTool inspectTool{
        QStringLiteral("blanqo_inspect"), QStringLiteral("Blanqo — analyse"),
        QStringLiteral("Blanqo : liste les métadonnées d'une image, vidéo, piste audio (MP3, FLAC, Ogg, Opus, WAV, M4A), PDF ou document Office, OpenDocument ou EPUB (GPS, appareil, dates, "
                       "EXIF/XMP/IPTC, auteurs, tags audio, commentaires…) sans rien modifier. Accepte un chemin de la bibliothèque ou un "
                       "chemin absolu (fichiers joints par l'utilisateur)."),
        OrderedJson{{"path", sStr(pathHelp)}}, {QStringLiteral("path")}, &inspect};
    const AgentTool cleanTool{
        QStringLiteral("blanqo_clean"), QStringLiteral("Blanqo — nettoyage"),
        QStringLiteral("Blanqo : supprime les métadonnées (GPS, appareil, dates…) de fichiers avant publication ; "
                       "chaque résultat est vérifié par une nouvelle analyse. save : \"copy\" = copie « _clean » à "
                       "côté de l'original (défaut) ; \"replace\" = remplace l'original ; \"library\" = copie « _clean "
                       "» rangée dans le dossier `folder` de la bibliothèque. Si l'utilisateur n'a pas dit où "
                       "enregistrer, demande-le d’abord avec ask_user."),
        OrderedJson{
            {"paths", sStrList(QStringLiteral("Fichiers à nettoyer. ") + pathHelp + QStringLiteral(" Ou chemins absolus."))},
            {"save", sStr(QStringLiteral("Où enregistrer le résultat (défaut copy)."), saveModes)},
            {"folder", sStr(QStringLiteral("Pour save=library : dossier de destination. ") + pathHelp)}},
        {QStringLiteral("paths")}, &clean, &confirmClean, &insistOnClean};
    return {inspectTool, cleanTool};
}

/*
 * Checks the texts that AppStrings hands out in French, English and Malagasy, both through plain
 * C++ calls and by name through Qt's meta-object. The hand-written key list is compared with what
 * the class exposes, then ownProperties() feeds the fixed texts to the tests that read them in
 * each language. Entries that take arguments are called from tables of cases that pair a call with
 * the exact text expected. Every test builds its own AppStrings from a language code and shares
 * just the constant lists, so the tests can run in any order.
 */
#include "core/l10n/app_strings.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Every key the screens use, properties and invokable entries alike.
const QStringList kKeys = {
    u"aboutCleanerFormatsBody"_s, u"aboutCleanerFormatsTitle"_s, u"aboutFeatureAssistantBody"_s,
    u"aboutFeatureAssistantTitle"_s, u"aboutFeatureCleanerBody"_s, u"aboutFeatureCleanerTitle"_s,
    u"aboutFeatureFindBody"_s, u"aboutFeatureFindTitle"_s, u"aboutFeatureLibraryBody"_s,
    u"aboutFeatureLibraryTitle"_s, u"aboutFeatureShareBody"_s, u"aboutFeatureShareTitle"_s,
    u"aboutFeaturesTitle"_s, u"aboutLanguagesBody"_s, u"aboutLanguagesTitle"_s,
    u"aboutLimitsBody"_s, u"aboutLimitsTitle"_s, u"aboutPrivacyBody"_s, u"aboutPrivacyTitle"_s,
    u"aboutProBody"_s, u"aboutProTitle"_s, u"aboutTagline"_s, u"aboutTitle"_s, u"aboutVersion"_s,
    u"aboutWhatBody"_s, u"aboutWhatTitle"_s, u"accessPro"_s, u"account"_s, u"accounting"_s,
    u"add"_s, u"addChecklist"_s, u"addFiles"_s, u"addItem"_s, u"addTableColumn"_s, u"addTableRow"_s,
    u"addTextBlock"_s, u"addToFavorites"_s, u"all"_s, u"allColumnsHidden"_s, u"allow"_s,
    u"amount"_s, u"answerHint"_s, u"apiKey"_s, u"apiKeyLocal"_s, u"appearance"_s,
    u"assistantConnect"_s, u"assistantHint"_s, u"assistantIntro"_s, u"assistantNotConfigured"_s,
    u"assistantSettings"_s, u"assistantSettingsHint"_s, u"assistantSuggestions"_s,
    u"cleanerSettings"_s, u"keepColorProfiles"_s, u"keepColorProfilesHint"_s, u"keepFileDates"_s,
    u"keepFileDatesHint"_s, u"cleanedCopyNames"_s, u"copyNameSuffix"_s, u"copyNameRandom"_s,
    u"declaresAiGenerated"_s, u"cleanKeptHeading"_s,
    u"assistantWorking"_s, u"attach"_s, u"attachFiles"_s, u"attachMedia"_s, u"attachPhotosVideos"_s, u"send"_s, u"toolOk"_s, u"attachmentDeleted"_s,
    u"attachments"_s, u"attachPhoto"_s, u"availableBalance"_s, u"blanqoKeepCopy"_s,
    u"blanqoProgress"_s, u"blanqoReplaceOriginal"_s, u"blanqoSkip"_s, u"blanqoSummary"_s, u"bold"_s, u"bulkProgress"_s,
    u"bulletList"_s, u"cancel"_s, u"cash"_s, u"changeWorkspace"_s, u"checklistItemHint"_s, u"checklistTitleHint"_s,
    u"chooseDestination"_s, u"chooseThisFolder"_s, u"chooseWorkspace"_s, u"cleanAll"_s, u"cleanCaveat"_s,
    u"cleanCopyErased"_s, u"removeFromList"_s, u"replaceOriginalMessage"_s, u"cleanHideValues"_s, u"cleanMediaCta"_s, u"cleanNothingFound"_s,
    u"cleanRemainingHeading"_s, u"cleanRemovedCount"_s, u"cleanRemovedHeading"_s,
    u"cleanShowValues"_s, u"cleanStatusDetail"_s, u"cleanStatusTitle"_s, u"cleanTotalHeading"_s,
    u"clear"_s, u"clearFormatting"_s, u"closeAction"_s, u"columnName"_s, u"confirmDestructive"_s,
    u"confirmDestructiveHint"_s, u"connectionOk"_s, u"contents"_s, u"copiedToClipboard"_s,
    u"copiedWithFiles"_s, u"copy"_s, u"copyFailed"_s, u"copyForSocial"_s, u"copyPlainText"_s,
    u"create"_s, u"credit"_s, u"customSeparator"_s, u"date"_s, u"debit"_s, u"defaultSeparator"_s,
    u"defaultView"_s, u"delete"_s, u"deleteAttachmentMessage"_s, u"deleteAttachmentTitle"_s,
    u"deleteBlock"_s, u"deleteMessage"_s, u"deletePermanently"_s, u"deleteTaskQuestion"_s,
    u"deleteItemsMessage"_s, u"deleteItemsTitle"_s, u"deleteTitle"_s, u"deny"_s, u"deselectAction"_s, u"download"_s, u"downloadAll"_s,
    u"dropToImport"_s, u"duplicate"_s, u"edit"_s, u"editMode"_s, u"editNoteTitle"_s, u"editTags"_s,
    u"editTransaction"_s, u"emptyFolderMessage"_s, u"emptyFolderTitle"_s, u"emptyNoteError"_s,
    u"emptyTrash"_s, u"emptyTrashMessage"_s, u"emptyTrashTitle"_s, u"english"_s,
    u"eraseCleanCopy"_s, u"errorText"_s, u"example"_s, u"expense"_s, u"favorites"_s, u"favoritesEmpty"_s,
    u"feeAddBracket"_s, u"feeAddOperator"_s, u"feeBest"_s, u"feeBracketFee"_s, u"feeBracketFrom"_s,
    u"feeBracketInvalid"_s, u"feeBracketOverlap"_s, u"feeBracketTo"_s, u"feeChannelApp"_s,
    u"feeChannelUssd"_s, u"feeDeleteOperator"_s, u"feeDirect"_s, u"feeEstimated"_s, u"feeGridApp"_s,
    u"feeGridEmpty"_s, u"feeGridOptional"_s, u"feeGridOther"_s, u"feeGridSame"_s, u"feeGridsNote"_s, u"feeNameTaken"_s,
    u"feeNeedGrids"_s, u"feeNoPlan"_s, u"feeOperator"_s, u"feeOperatorName"_s, u"feeOps"_s,
    u"feeResetConfirm"_s, u"feeResetDefaults"_s, u"feeRestoreOfficial"_s,
    u"feeRestoreOfficialConfirm"_s, u"fees"_s, u"feeSaves"_s, u"feeSplit"_s, u"feeTabApp"_s,
    u"feeTabOther"_s, u"feeTabSame"_s, u"feeTabWithdraw"_s, u"feeTariffs"_s, u"feeTariffsHint"_s,
    u"feeTo"_s, u"feeTotal"_s, u"feeTransfer"_s, u"feeUnverified"_s, u"feeVerifiedSwitch"_s,
    u"feeWithdraw"_s, u"fileDownloaded"_s, u"fileNotAccepted"_s, u"fileReplaced"_s,
    u"filesNotAccepted"_s, u"filesSaved"_s, u"folderAccessError"_s, u"folderCreated"_s,
    u"folderNameLabel"_s, u"folders"_s, u"french"_s, u"genericError"_s, u"getApiKey"_s,
    u"hideApiKey"_s, u"hideHiddenColumns"_s, u"home"_s, u"imageViewerCopy"_s, u"images"_s, u"importAction"_s,
    u"importFiles"_s,
    u"importReport"_s, u"importRenamed"_s, u"incompatibleTable"_s, u"inFolder"_s, u"inspectingFile"_s,
    u"invalidAmount"_s, u"italic"_s, u"keyStoreUnavailable"_s, u"itemNotFound"_s, u"language"_s, u"library"_s,
    u"llmBaseUrl"_s, u"llmBaseUrlHint"_s, u"llmConnection"_s, u"llmEmptyReply"_s, u"llmHintAuth"_s,
    u"llmHintNotFound"_s, u"llmHintRateLimit"_s, u"llmInterrupted"_s, u"llmModel"_s,
    u"llmProvider"_s, u"llmServiceError"_s, u"llmStalled"_s, u"llmTimeout"_s,
    u"llmUnexpectedReply"_s, u"loadModels"_s, u"locationDesktop"_s, u"locationDocuments"_s,
    u"locationDownloads"_s, u"locationHome"_s, u"longPressToToggleColumns"_s, u"malagasy"_s,
    u"mediaFilter"_s, u"menu"_s, u"metadataCategory"_s, u"metadataFoundCount"_s, u"more"_s, u"move"_s,
    u"moveInReport"_s, u"multipleSelection"_s, u"nameControlCharacter"_s, u"nameForbiddenCharacter"_s,
    u"nameLabel"_s, u"nameReserved"_s, u"nameTrailingDotOrSpace"_s, u"nDeleted"_s, u"noMediaHere"_s, u"needWorkspace"_s,
    u"newConversation"_s, u"newFolder"_s, u"newFolderTitle"_s, u"newNote"_s, u"newNoteTitle"_s,
    u"newTask"_s, u"newTransaction"_s, u"next"_s, u"nMoved"_s, u"noContents"_s, u"noMedia"_s,
    u"noMetadataFound"_s, u"noResults"_s, u"normalMode"_s, u"noTasks"_s, u"note"_s,
    u"noteContent"_s, u"notes"_s, u"noteSaved"_s, u"noteSeparator"_s, u"noteSeparatorInherited"_s,
    u"noteSeparatorOverride"_s, u"noteTitle"_s, u"noteTitleHint"_s, u"noTransactions"_s,
    u"nSelected"_s, u"numberedList"_s, u"open"_s, u"unmute"_s, u"play"_s, u"pause"_s, u"mute"_s, u"options"_s, u"parentFolder"_s, u"pathCopied"_s,
    u"photosAttached"_s, u"poweredBy"_s, u"preview"_s, u"previous"_s, u"purchase"_s, u"refresh"_s,
    u"removeFromFavorites"_s, u"rename"_s, u"replace"_s, u"resellerOpenInBrowser"_s,
    u"resellerSignOut"_s, u"resellerSignOutBody"_s, u"resellerSignOutTitle"_s,
    u"resellerUnsupportedBody"_s, u"restore"_s, u"sale"_s, u"save"_s, u"search"_s, u"searchHint"_s,
    u"searchMetadata"_s, u"searchPrompt"_s, u"selectAction"_s, u"selectAll"_s,
    u"selectedAttachments"_s, u"selectMediaTitle"_s, u"sent"_s, u"settings"_s, u"share"_s,
    u"shareCancelled"_s, u"shareCopyAll"_s, u"shareFailed"_s, u"shareMixedExplanation"_s,
    u"shareMixedSeparately"_s, u"shareNothingToShare"_s, u"shareNoValidFiles"_s, u"shareOnlyImages"_s,
    u"shareOnlyVideos"_s, u"shareOpenFolder"_s, u"shareOpenWithDefault"_s,
    u"shareSomeMediaSkipped"_s, u"showApiKey"_s, u"showHiddenColumns"_s, u"sortBy"_s, u"sortNameAsc"_s,
    u"sortNameDesc"_s, u"sortNewest"_s, u"sortOldest"_s, u"sortSizeAsc"_s, u"sortSizeDesc"_s,
    u"stop"_s, u"storageDenied"_s, u"strikethrough"_s, u"tables"_s, u"tags"_s, u"tagsHint"_s,
    u"tasks"_s, u"testConnection"_s, u"textHint"_s, u"theme"_s, u"themeDark"_s, u"themeLight"_s,
    u"themeSystem"_s, u"thinking"_s, u"today"_s, u"toolCharacters"_s, u"toolCheapest"_s,
    u"toolCopy"_s, u"toolCreated"_s, u"toolDeleted"_s, u"toolDenied"_s, u"toolFields"_s,
    u"toolImported"_s, u"toolItems"_s, u"toolMoved"_s, u"toolNet"_s, u"toolOpened"_s,
    u"toolRenamed"_s, u"toolRestored"_s, u"toolResults"_s, u"toolRows"_s, u"toolSaved"_s,
    u"toolSensitive"_s, u"toolSettingsChanged"_s, u"toolTrashed"_s, u"tooManyFiles"_s, u"trash"_s,
    u"trashEmpty"_s, u"type"_s, u"untitledTask"_s, u"uploadMedia"_s, u"useAppFolder"_s, u"videos"_s,
    u"viewGrid"_s, u"viewList"_s, u"visibleWatermarkNotRemoved"_s, u"workspaceFolder"_s,
    u"workspaceIntro"_s, u"yesterday"_s, u"zelmiContextTrimmed"_s, u"zelmiError"_s,
    u"zelmiNotConfigured"_s, u"zelmiRefused"_s, u"zelmiStopped"_s, u"zelmiTooManySteps"_s,
    u"back"_s, u"copyAsPlainText"_s, u"pickDate"_s, u"removeItem"_s, u"entryAccessibleName"_s,
};

// Drives the tests that repeat their checks per language. The comparison with French and the
// language selection table name their codes themselves, so a fourth language has to be added there
// by hand as well.
const QStringList kLanguages = {u"fr"_s, u"en"_s, u"mg"_s};

// Same text in French and in the other language, on purpose (names, loanwords, constants).
const QSet<QString> kEnglishSameAsFrench = {
    u"aboutVersion"_s, u"cleanTotalHeading"_s, u"date"_s, u"feeChannelUssd"_s,
    u"feeDirect"_s, u"feeTabApp"_s, u"imageViewerCopy"_s, u"images"_s, u"locationDocuments"_s,
    u"malagasy"_s, u"menu"_s, u"note"_s, u"notes"_s, u"options"_s, u"pause"_s, u"tags"_s, u"toolOk"_s, u"type"_s};
// Kept apart from the English set because the overlaps differ: "note" and "date" may equal the
// French text in English, but are absent here, so their Malagasy text has to differ from it.
const QSet<QString> kMalagasySameAsFrench = {
    u"assistantSettings"_s, u"feeChannelUssd"_s, u"feeTabApp"_s, u"imageViewerCopy"_s, u"malagasy"_s,
    u"tags"_s, u"toolOk"_s};

// Works from the static meta-object, so no AppStrings instance is needed to list the properties.
// The caller then reads each one from whichever instance it wants, which lets one list serve
// several languages.
QList<QMetaProperty> ownProperties()
{
    const QMetaObject &mo = AppStrings::staticMetaObject;
    QList<QMetaProperty> props;
    // Property indexes count from the base class, so the loop starts at the offset of the class's
    // own entries. Starting at 0 would bring in QObject's objectName, which is writable and not
    // constant and would fail the checks on the table keys.
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
        props.append(mo.property(i));
    return props;
}

} // namespace

// Fixed texts are exposed as properties and texts with arguments as invokable methods, so the
// names of both go into one list before it is compared with kKeys. A new entry needs its key in
// kKeys and the count raised in each of the three places that state it.
TEST(AppStringsTest, MetaObjectExposesExactlyTheTableKeys)
{
    // The count is written out so that removing an entry from both the class and the list still
    // fails. It is an ASSERT because the comparisons below mean little once the reference list
    // itself is wrong.
    ASSERT_EQ(kKeys.size(), 414);
    const QSet<QString> expected(kKeys.cbegin(), kKeys.cend());
    // The list size alone would miss a key typed twice in place of another: the list would still
    // hold 414 entries, but the set 413.
    ASSERT_EQ(expected.size(), 414) << "duplicate key in the test's list";

    QStringList exposed;
    for (const QMetaProperty &prop : ownProperties()) {
        // A constant property promises QML that its value stays the same for the life of the
        // object, so bindings to it need no change signal.
        EXPECT_TRUE(prop.isReadable() && prop.isConstant()) << prop.name();
        exposed.append(QString::fromLatin1(prop.name()));
    }
    const QMetaObject &mo = AppStrings::staticMetaObject;
    // Starts at the class's own methods, which leaves out what QObject adds, such as deleteLater
    // and the destroyed signal.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod method = mo.method(i);
        // The Method type stands for a Q_INVOKABLE function. A signal or slot declared in the
        // class would be listed here too and fail, since each method is taken to be a text entry.
        EXPECT_EQ(method.methodType(), QMetaMethod::Method) << method.methodSignature().constData();
        EXPECT_EQ(method.access(), QMetaMethod::Public) << method.methodSignature().constData();
        EXPECT_EQ(method.returnMetaType(), QMetaType::fromType<QString>())
            << method.methodSignature().constData();
        // The name comes without its parameters, so two invokable overloads would add the same
        // name twice. So would an invokable with a default argument, because moc lists it once for
        // each way of calling it. Both cases show up in the size checks that follow.
        exposed.append(QString::fromLatin1(method.name()));
    }

    EXPECT_EQ(exposed.size(), 414);
    const QSet<QString> exposedSet(exposed.cbegin(), exposed.cend());
    EXPECT_EQ(exposedSet.size(), exposed.size()) << "a key is exposed twice (overload or clash)";
    // The two loops look in opposite directions so that a failure names the key. If feeOps were
    // renamed in the class alone, the total would stay at 414, and the output would give feeOps as
    // missing and the new name as unexpected.
    for (const QString &key : expected)
        EXPECT_TRUE(exposedSet.contains(key)) << "missing: " << key.toStdString();
    for (const QString &name : exposedSet)
        EXPECT_TRUE(expected.contains(name)) << "unexpected: " << name.toStdString();
}

// Reads through the meta-object, so a property added later is covered without touching this test.
// Entries that take arguments are not properties and are checked by the table-driven tests further
// down.
TEST(AppStringsTest, EveryFixedTextIsFilledInEachLanguage)
{
    for (const QString &code : kLanguages) {
        // The messages below carry just the property name; the trace adds which language it failed
        // in.
        SCOPED_TRACE(code.toStdString());
        const AppStrings strings(code);
        for (const QMetaProperty &prop : ownProperties()) {
            const QVariant value = prop.read(&strings);
            // Lists need their own branch: a QVariant holding a QStringList converts to a string
            // only when the list has exactly one item. A full list of four would read as empty
            // text in the other branch and fail.
            if (prop.metaType() == QMetaType::fromType<QStringList>()) {
                const QStringList list = value.toStringList();
                // Every list property must hold four items in each language, so a translation that
                // drops or adds one is caught even when the remaining items are filled.
                EXPECT_EQ(list.size(), 4) << prop.name();
                for (const QString &item : list)
                    EXPECT_FALSE(item.trimmed().isEmpty()) << prop.name();
            } else {
                // Trimming makes a text of spaces count as missing. A read that fails gives an
                // invalid QVariant, which also becomes an empty string and fails here.
                EXPECT_FALSE(value.toString().trimmed().isEmpty()) << prop.name();
            }
        }
    }
}

// A text equal to the French one means a missing translation unless it is known to be shared.
TEST(AppStringsTest, EnglishAndMalagasyAreTranslatedNotCopied)
{
    // The language belongs to the instance, so the three can be held side by side and compared
    // property by property.
    const AppStrings fr(u"fr"_s);
    const AppStrings en(u"en"_s);
    const AppStrings mg(u"mg"_s);
    for (const QMetaProperty &prop : ownProperties()) {
        // If newNote joined one of the sets, newNoteTitle would be expected to match French too,
        // without an entry of its own. Listing newNoteTitle itself would have no effect, because
        // it is replaced by its base before the lookup.
        const QString key = QString::fromLatin1(prop.name());
        // The two alternative names follow the entries they alias.
        const QString base = key == u"newFolderTitle" ? u"newFolder"_s
                             : key == u"newNoteTitle" ? u"newNote"_s
                                                      : key;
        const QVariant french = prop.read(&fr);
        // Compares two booleans, so it fails both ways: for an unlisted key whose text equals the
        // French one, and for a listed key whose text has since come to differ. The sets therefore
        // have to be updated along with the translations. Comparing QVariants lets the same line
        // handle strings and lists.
        EXPECT_EQ(prop.read(&en) == french, kEnglishSameAsFrench.contains(base)) << prop.name();
        EXPECT_EQ(prop.read(&mg) == french, kMalagasySameAsFrench.contains(base)) << prop.name();
    }
    // These go through the direct accessor, apart from the reads by property name in the loop.
    EXPECT_NE(en.assistantSuggestions(), fr.assistantSuggestions());
    EXPECT_NE(mg.assistantSuggestions(), fr.assistantSuggestions());
}

// Runs from the requested code to the effective one, then checks texts as well, since a correct
// languageCode() would not prove that the matching table was picked. A region suffix is dropped:
// "en_GB" gives "en" and "Home".
TEST(AppStringsTest, LanguageSelection)
{
    struct Case
    {
        QString code;
        // What languageCode() must return, which is the language actually in use and not the code
        // asked for: "de" comes back as "fr".
        QString effective;
        QString home;
        QString genericError;
    };
    const Case cases[] = {
        {u"fr"_s, u"fr"_s, u"Accueil"_s, u"Une erreur est survenue."_s},
        {u"en"_s, u"en"_s, u"Home"_s, u"Something went wrong."_s},
        {u"mg"_s, u"mg"_s, u"Fandraisana"_s, u"Nisy olana nitranga."_s},
        {u"en_GB"_s, u"en"_s, u"Home"_s, u"Something went wrong."_s},
        // Unsupported and empty codes fall back to French.
        {u"de"_s, u"fr"_s, u"Accueil"_s, u"Une erreur est survenue."_s},
        {QString(), u"fr"_s, u"Accueil"_s, u"Une erreur est survenue."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        const AppStrings strings(c.code);
        EXPECT_EQ(strings.languageCode(), c.effective);
        EXPECT_EQ(strings.home(), c.home);
        EXPECT_EQ(strings.genericError(), c.genericError);
        // Looks the text up by name at run time. An unknown name would give an invalid QVariant
        // and so an empty string, which no case expects.
        EXPECT_EQ(strings.property("home").toString(), c.home);
    }
}

// Pins what must hold in every language: two pairs of keys that share one text, and texts that are
// the same whatever the code. The ones fixed here and read as properties also have to appear in
// both same-as-French sets.
TEST(AppStringsTest, AliasesAndLanguageIndependentValues)
{
    for (const QString &code : kLanguages) {
        SCOPED_TRACE(code.toStdString());
        const AppStrings s(code);
        EXPECT_EQ(s.newFolderTitle(), s.newFolder());
        EXPECT_EQ(s.newNoteTitle(), s.newNote());
        EXPECT_EQ(s.feeChannelUssd(), u"USSD #144#"_s);
        EXPECT_EQ(s.malagasy(), u"Malagasy"_s);
        EXPECT_EQ(s.tags(), u"Tags"_s);
        // The French word is expected in English and Malagasy too, which is why this key is listed
        // in both sets above.
        EXPECT_EQ(s.imageViewerCopy(), u"Copier"_s);
        EXPECT_EQ(s.metadataCategory(u"xmp"_s), u"XMP"_s);
    }
    // "delete" is a C++ keyword, so this entry cannot be called like the others and is read by its
    // property name.
    EXPECT_EQ(AppStrings(u"mg"_s).property("delete").toString(), u"Fafao"_s);
}

// Each case holds a call and its exact result, so word order, punctuation and the choice between
// sentences are all pinned. Feeding the arguments in another order or moving a placeholder changes
// the text and fails the case.
TEST(AppStringsTest, ParameterisedEntries)
{
    using Build = std::function<QString(const AppStrings &)>;
    // The call is stored as a function because the entries differ in name and in number and type
    // of arguments. The lambdas take auto &, which becomes a const AppStrings here, so an entry
    // has to be a const member to be used in the table.
    struct Case
    {
        const char *name;
        QString code;
        Build build;
        QString expected;
    };
    // The reports take the successes first and the failures second: importReport(3, 0) gives "3
    // item(s) imported.", while importReport(3, 1) switches to "3 imported, 1 failed." Amounts
    // arrive as ready text, but the currency differs by entry: toolCheapest and toolNet add "Ar"
    // themselves, whereas feeSaves expects it in the argument. For the name "Op %2", filling
    // placeholders one after the other would give "Op 315 (315 Ar)"; both have to be filled in one
    // pass.
    const Case cases[] = {
        {"import, nothing failed", u"en"_s, [](auto &s) { return s.importReport(3, 0); },
         u"3 item(s) imported."_s},
        {"import, one failed", u"en"_s, [](auto &s) { return s.importReport(3, 1); },
         u"3 imported, 1 failed."_s},
        {"move, nothing failed", u"en"_s, [](auto &s) { return s.moveInReport(4, 0); },
         u"4 item(s) moved."_s},
        {"move, two failed", u"en"_s, [](auto &s) { return s.moveInReport(4, 2); },
         u"4 moved, 2 failed."_s},
        {"import report in French", u"fr"_s, [](auto &s) { return s.importReport(2, 1); },
         u"2 importé(s), 1 en échec."_s},
        {"names changed on import", u"en"_s, [](auto &s) { return s.importRenamed(2); },
         u"2 name(s) changed to stay valid on Windows."_s},
        {"reserved name", u"en"_s, [](auto &s) { return s.errorText(AppError::Kind::reservedName); },
         u"Windows reserves this name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without an extension). Choose another one."_s},
        {"trailing dot", u"fr"_s, [](auto &s) { return s.errorText(AppError::Kind::nameEndsWithDotOrSpace); },
         u"Un nom ne peut pas se terminer par un point ou une espace."_s},
        {"forbidden character", u"en"_s, [](auto &s) { return s.errorText(AppError::Kind::forbiddenCharacter); },
         u"A name cannot contain any of these characters: < > : \" / \\ | ? *"_s},
        {"control character", u"mg"_s, [](auto &s) { return s.errorText(int(AppError::Kind::controlCharacter)); },
         u"Tsy azo misy marika fanaraha-maso (tabulation, fiverenana an-dalana…) ny anarana."_s},
        {"example fr", u"fr"_s, [](auto &s) { return s.example(u"25 000"_s); }, u"Ex : 25 000"_s},
        {"example en", u"en"_s, [](auto &s) { return s.example(u"25 000"_s); }, u"e.g. 25 000"_s},
        {"example mg", u"mg"_s, [](auto &s) { return s.example(u"25 000"_s); },
         u"Ohatra: 25 000"_s},
        {"operations en", u"en"_s, [](auto &s) { return s.feeOps(3); }, u"3 operations"_s},
        {"operations mg: word first", u"mg"_s, [](auto &s) { return s.feeOps(3); },
         u"fampiasana 3"_s},
        {"folder created fr", u"fr"_s, [](auto &s) { return s.folderCreated(u"Clients"_s); },
         u"Dossier « Clients » créé."_s},
        {"folder created en", u"en"_s, [](auto &s) { return s.folderCreated(u"Clients"_s); },
         u"Folder \"Clients\" created."_s},
        {"plain decimal, no grouping", u"en"_s, [](auto &s) { return s.nSelected(12345); },
         u"12345 selected"_s},
        {"progress", u"en"_s, [](auto &s) { return s.blanqoProgress(2, 5); }, u"Image 2 of 5"_s},
        {"bulk progress", u"en"_s, [](auto &s) { return s.bulkProgress(3, 500); }, u"3 of 500"_s},
        {"bulk progress mg", u"mg"_s, [](auto &s) { return s.bulkProgress(3, 500); }, u"3 amin'ny 500"_s},
        {"clean summary", u"en"_s, [](auto &s) { return s.blanqoSummary(1, 3); },
         u"1 replaced, 3 copy(ies) created"_s},
        {"copied with files", u"en"_s, [](auto &s) { return s.copiedWithFiles(2); },
         u"Text and 2 file(s) copied"_s},
        {"savings", u"en"_s, [](auto &s) { return s.feeSaves(u"185 Ar"_s); },
         u"You save: 185 Ar"_s},
        {"error fr", u"fr"_s, [](auto &s) { return s.zelmiError(u"boom"_s); }, u"Erreur : boom"_s},
        {"connection", u"en"_s, [](auto &s) { return s.llmConnection(u"refused"_s); },
         u"Cannot connect: refused"_s},
        {"cheapest", u"en"_s, [](auto &s) { return s.toolCheapest(u"MVola"_s, u"315"_s); },
         u"Cheapest: MVola (315 Ar)"_s},
        // A placeholder inside a given text must not be substituted again.
        {"cheapest, name with %2", u"en"_s,
         [](auto &s) { return s.toolCheapest(u"Op %2"_s, u"315"_s); },
         u"Cheapest: Op %2 (315 Ar)"_s},
        {"net", u"en"_s, [](auto &s) { return s.toolNet(u"-2500"_s); }, u"Net result: -2500 Ar"_s},
        {"sensitive count", u"en"_s, [](auto &s) { return s.toolSensitive(u"0"_s); },
         u"0 sensitive metadata item(s)"_s},
        {"items", u"en"_s, [](auto &s) { return s.toolItems(7); }, u"7 item(s)"_s},
        {"bulk delete fr", u"fr"_s, [](auto &s) { return s.deleteItemsTitle(3); },
         u"Supprimer ces 3 éléments ?"_s},
        {"bulk delete en", u"en"_s, [](auto &s) { return s.deleteItemsTitle(12); },
         u"Delete these 12 items?"_s},
        {"bulk delete mg", u"mg"_s, [](auto &s) { return s.deleteItemsTitle(2); },
         u"Hofafana ve ireo singa 2 ireo?"_s},
        {"entry, favorite note en", u"en"_s, [](auto &s) { return s.entryAccessibleName(u"Promo"_s, u"note"_s, true); },
         u"Promo, note, favorite"_s},
        {"entry, folder fr", u"fr"_s, [](auto &s) { return s.entryAccessibleName(u"Photos"_s, u"folder"_s, false); },
         u"Photos, dossier"_s},
        {"entry, favorite image mg", u"mg"_s, [](auto &s) { return s.entryAccessibleName(u"a.png"_s, u"image"_s, true); },
         u"a.png, sary, tiana"_s},
        {"entry, unknown kind is a file", u"en"_s, [](auto &s) { return s.entryAccessibleName(u"x.bin"_s, u"other"_s, false); },
         u"x.bin, file"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary AppStrings lasts until the call has returned, and the text comes back as a
        // QString by value, so nothing refers to the instance afterwards.
        EXPECT_EQ(c.build(AppStrings(c.code)), c.expected);
    }
}

// These entries take the name of an enum member as a string. English texts are checked word for
// word, all of the titles and a sample of the others; in each language the texts must then be
// filled and distinct.
TEST(AppStringsTest, EnumKeyedEntries)
{
    // Paired with the titles below by position: the loop walks this list and reads titles at the
    // same index, so a status inserted here needs its title at the same place.
    const QStringList statuses = {u"verifiedClean"_s, u"cleanedWithCaveats"_s,
                                  u"residualFound"_s, u"unsupported"_s, u"failed"_s};
    const QStringList titles = {u"Cleaning verified"_s, u"Cleaned, with caveats"_s,
                                u"Partial cleaning: some metadata may remain"_s,
                                u"Unsupported format"_s, u"Cleaning failed"_s};
    const QStringList categories = {
        u"gps"_s, u"device"_s, u"dateTime"_s, u"exif"_s, u"xmp"_s, u"iptc"_s, u"comment"_s,
        u"thumbnail"_s, u"provenance"_s, u"timedTrack"_s, u"container"_s, u"trailingData"_s,
        u"colorProfile"_s, u"orientation"_s};

    const AppStrings en(u"en"_s);
    for (qsizetype i = 0; i < statuses.size(); ++i)
        EXPECT_EQ(en.cleanStatusTitle(statuses[i]), titles[i]);
    EXPECT_EQ(en.cleanStatusDetail(u"failed"_s),
              u"The file may be corrupt. It was not modified."_s);
    EXPECT_EQ(en.metadataCategory(u"trailingData"_s), u"Hidden data / old revisions"_s);
    EXPECT_EQ(en.cleanCaveat(u"attachmentsKept"_s),
              u"Attachments (fonts, cover art) are kept because subtitles may depend on them."_s);
    const QStringList caveats = {u"unsupportedCodecStream"_s, u"attachmentsKept"_s,
                                 u"orientationFlagKept"_s, u"unsupportedAttachment"_s,
                                 u"subtitlesKept"_s};

    for (const QString &code : kLanguages) {
        SCOPED_TRACE(code.toStdString());
        const AppStrings s(code);
        // Titles, categories and caveats are collected together, so a category that reads like a
        // caveat fails as much as two equal titles. The detail texts are left out and may repeat.
        QSet<QString> seen;
        for (const QString &status : statuses) {
            EXPECT_FALSE(s.cleanStatusTitle(status).isEmpty()) << status.toStdString();
            EXPECT_FALSE(s.cleanStatusDetail(status).isEmpty()) << status.toStdString();
            seen.insert(s.cleanStatusTitle(status));
        }
        for (const QString &category : categories) {
            EXPECT_FALSE(s.metadataCategory(category).isEmpty()) << category.toStdString();
            seen.insert(s.metadataCategory(category));
        }
        for (const QString &caveat : caveats) {
            EXPECT_FALSE(s.cleanCaveat(caveat).isEmpty()) << caveat.toStdString();
            seen.insert(s.cleanCaveat(caveat));
        }
        // With 5 statuses, 14 categories and 5 caveats the set must hold 24 texts. One text shared
        // by two members would leave 23.
        EXPECT_EQ(seen.size(), statuses.size() + categories.size() + caveats.size())
            << "two members share a text";

        // Names are matched exactly, as the enums spell them.
        EXPECT_TRUE(s.cleanStatusTitle(u"partial"_s).isEmpty());
        // An unknown name gives an empty string here, unlike errorText and entryAccessibleName,
        // which fall back to a general wording. Case counts, and so does the entry asked: "gps" is
        // a category, but means nothing to cleanCaveat.
        EXPECT_TRUE(s.cleanStatusDetail(u"VerifiedClean"_s).isEmpty());
        EXPECT_TRUE(s.metadataCategory(u"GPS"_s).isEmpty());
        EXPECT_TRUE(s.cleanCaveat(u"gps"_s).isEmpty());
    }
}

// A taken name has its own text; every other failure reads as the generic one, in the
// interface language, whatever the exception's message said.
TEST(AppStringsTest, ErrorTextFollowsTheKind)
{
    using Kind = AppError::Kind;
    // Covers eight kinds, seven of which give the generic text. The kinds about invalid names,
    // such as reservedName and forbiddenCharacter, have texts of their own and are checked in the
    // ParameterisedEntries table.
    const struct {
        Kind kind;
        QString en;
        QString fr;
    } cases[] = {
        {Kind::unexpected, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::noWorkspace, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::notFound, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::alreadyExists, u"This name already exists."_s, u"Ce nom existe déjà."_s},
        {Kind::readFailed, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::writeFailed, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::invalidInput, u"Something went wrong."_s, u"Une erreur est survenue."_s},
        {Kind::unavailable, u"Something went wrong."_s, u"Une erreur est survenue."_s},
    };
    const AppStrings en(u"en"_s);
    const AppStrings fr(u"fr"_s);
    for (const auto &c : cases) {
        EXPECT_EQ(en.errorText(c.kind), c.en) << int(c.kind);
        EXPECT_EQ(fr.errorText(c.kind), c.fr) << int(c.kind);
        // The number QML passes picks the same text.
        QString viaMeta;
        // invokeMethod takes a non-const object, hence the cast. It matches the argument type by
        // name, so it returns false if the exposed parameter stops being an int, and the ASSERT
        // stops before the unset result is compared. The object lives in the calling thread, so
        // the call is direct and viaMeta is filled on return.
        ASSERT_TRUE(QMetaObject::invokeMethod(const_cast<AppStrings *>(&en), "errorText",
                                              Q_RETURN_ARG(QString, viaMeta), Q_ARG(int, int(c.kind))));
        EXPECT_EQ(viaMeta, c.en);
    }
    // A number outside the enum (a stale QML value) still gives a text.
    EXPECT_EQ(en.errorText(99), u"Something went wrong."_s);
}

/*
 * Supplies interface wording to QML and C++ from one QObject whose language is picked at
 * construction. Fixed texts reach QML as properties backed by plain const getters, while wording
 * that needs a number, a name or an error kind goes through Q_INVOKABLE methods. Both routes
 * depend on the same two private flags, which have no setter, so an instance keeps its language
 * for life. Because the properties have no notify signal, bindings pick up another language only
 * when the object they refer to is itself replaced. languageCode() is neither a property nor
 * invokable, so it is available to C++ alone.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "core/errors.h"

// Every text the user sees, in French (the base and fallback language), English and Malagasy.
// Built for one language and rebuilt when the language changes, so the properties are CONSTANT.
class AppStrings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString aboutCleanerFormatsBody READ aboutCleanerFormatsBody CONSTANT)
    Q_PROPERTY(QString aboutCleanerFormatsTitle READ aboutCleanerFormatsTitle CONSTANT)
    Q_PROPERTY(QString aboutFeatureAssistantBody READ aboutFeatureAssistantBody CONSTANT)
    Q_PROPERTY(QString aboutFeatureAssistantTitle READ aboutFeatureAssistantTitle CONSTANT)
    Q_PROPERTY(QString aboutFeatureCleanerBody READ aboutFeatureCleanerBody CONSTANT)
    Q_PROPERTY(QString aboutFeatureCleanerTitle READ aboutFeatureCleanerTitle CONSTANT)
    Q_PROPERTY(QString aboutFeatureFindBody READ aboutFeatureFindBody CONSTANT)
    Q_PROPERTY(QString aboutFeatureFindTitle READ aboutFeatureFindTitle CONSTANT)
    Q_PROPERTY(QString aboutFeatureLibraryBody READ aboutFeatureLibraryBody CONSTANT)
    Q_PROPERTY(QString aboutFeatureLibraryTitle READ aboutFeatureLibraryTitle CONSTANT)
    Q_PROPERTY(QString aboutFeatureShareBody READ aboutFeatureShareBody CONSTANT)
    Q_PROPERTY(QString aboutFeatureShareTitle READ aboutFeatureShareTitle CONSTANT)
    Q_PROPERTY(QString aboutFeaturesTitle READ aboutFeaturesTitle CONSTANT)
    Q_PROPERTY(QString aboutLanguagesBody READ aboutLanguagesBody CONSTANT)
    Q_PROPERTY(QString aboutLanguagesTitle READ aboutLanguagesTitle CONSTANT)
    Q_PROPERTY(QString aboutLimitsBody READ aboutLimitsBody CONSTANT)
    Q_PROPERTY(QString aboutLimitsTitle READ aboutLimitsTitle CONSTANT)
    Q_PROPERTY(QString aboutPrivacyBody READ aboutPrivacyBody CONSTANT)
    Q_PROPERTY(QString aboutPrivacyTitle READ aboutPrivacyTitle CONSTANT)
    Q_PROPERTY(QString aboutProBody READ aboutProBody CONSTANT)
    Q_PROPERTY(QString aboutProTitle READ aboutProTitle CONSTANT)
    Q_PROPERTY(QString aboutTagline READ aboutTagline CONSTANT)
    Q_PROPERTY(QString aboutTitle READ aboutTitle CONSTANT)
    Q_PROPERTY(QString aboutVersion READ aboutVersion CONSTANT)
    Q_PROPERTY(QString aboutWhatBody READ aboutWhatBody CONSTANT)
    Q_PROPERTY(QString aboutWhatTitle READ aboutWhatTitle CONSTANT)
    Q_PROPERTY(QString accessPro READ accessPro CONSTANT)
    Q_PROPERTY(QString account READ account CONSTANT)
    Q_PROPERTY(QString accounting READ accounting CONSTANT)
    Q_PROPERTY(QString add READ add CONSTANT)
    Q_PROPERTY(QString addChecklist READ addChecklist CONSTANT)
    Q_PROPERTY(QString addFiles READ addFiles CONSTANT)
    Q_PROPERTY(QString addItem READ addItem CONSTANT)
    Q_PROPERTY(QString addTableColumn READ addTableColumn CONSTANT)
    Q_PROPERTY(QString addTableRow READ addTableRow CONSTANT)
    Q_PROPERTY(QString addTextBlock READ addTextBlock CONSTANT)
    Q_PROPERTY(QString addToFavorites READ addToFavorites CONSTANT)
    Q_PROPERTY(QString all READ all CONSTANT)
    Q_PROPERTY(QString allColumnsHidden READ allColumnsHidden CONSTANT)
    Q_PROPERTY(QString allow READ allow CONSTANT)
    Q_PROPERTY(QString amount READ amount CONSTANT)
    Q_PROPERTY(QString answerHint READ answerHint CONSTANT)
    Q_PROPERTY(QString apiKey READ apiKey CONSTANT)
    Q_PROPERTY(QString apiKeyLocal READ apiKeyLocal CONSTANT)
    Q_PROPERTY(QString appearance READ appearance CONSTANT)
    Q_PROPERTY(QString assistantConnect READ assistantConnect CONSTANT)
    Q_PROPERTY(QString assistantHint READ assistantHint CONSTANT)
    Q_PROPERTY(QString assistantIntro READ assistantIntro CONSTANT)
    Q_PROPERTY(QString assistantNotConfigured READ assistantNotConfigured CONSTANT)
    Q_PROPERTY(QString assistantSettings READ assistantSettings CONSTANT)
    Q_PROPERTY(QString assistantSettingsHint READ assistantSettingsHint CONSTANT)
    Q_PROPERTY(QStringList assistantSuggestions READ assistantSuggestions CONSTANT)
    Q_PROPERTY(QString assistantWorking READ assistantWorking CONSTANT)
    Q_PROPERTY(QString attach READ attach CONSTANT)
    Q_PROPERTY(QString attachFiles READ attachFiles CONSTANT)
    Q_PROPERTY(QString attachMedia READ attachMedia CONSTANT)
    Q_PROPERTY(QString attachPhotosVideos READ attachPhotosVideos CONSTANT)
    Q_PROPERTY(QString send READ send CONSTANT)
    Q_PROPERTY(QString toolOk READ toolOk CONSTANT)
    Q_PROPERTY(QString attachmentDeleted READ attachmentDeleted CONSTANT)
    Q_PROPERTY(QString attachments READ attachments CONSTANT)
    Q_PROPERTY(QString attachPhoto READ attachPhoto CONSTANT)
    Q_PROPERTY(QString availableBalance READ availableBalance CONSTANT)
    Q_PROPERTY(QString blanqoKeepCopy READ blanqoKeepCopy CONSTANT)
    Q_PROPERTY(QString blanqoReplaceOriginal READ blanqoReplaceOriginal CONSTANT)
    Q_PROPERTY(QString blanqoSkip READ blanqoSkip CONSTANT)
    Q_PROPERTY(QString bold READ bold CONSTANT)
    Q_PROPERTY(QString bulletList READ bulletList CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString cash READ cash CONSTANT)
    Q_PROPERTY(QString changeWorkspace READ changeWorkspace CONSTANT)
    Q_PROPERTY(QString checklistItemHint READ checklistItemHint CONSTANT)
    Q_PROPERTY(QString checklistTitleHint READ checklistTitleHint CONSTANT)
    Q_PROPERTY(QString chooseDestination READ chooseDestination CONSTANT)
    Q_PROPERTY(QString chooseThisFolder READ chooseThisFolder CONSTANT)
    Q_PROPERTY(QString chooseWorkspace READ chooseWorkspace CONSTANT)
    Q_PROPERTY(QString cleanAll READ cleanAll CONSTANT)
    Q_PROPERTY(QString cleanCopyErased READ cleanCopyErased CONSTANT)
    Q_PROPERTY(QString removeFromList READ removeFromList CONSTANT)
    Q_PROPERTY(QString replaceOriginalMessage READ replaceOriginalMessage CONSTANT)
    Q_PROPERTY(QString cleanHideValues READ cleanHideValues CONSTANT)
    Q_PROPERTY(QString cleanMediaCta READ cleanMediaCta CONSTANT)
    Q_PROPERTY(QString cleanNothingFound READ cleanNothingFound CONSTANT)
    Q_PROPERTY(QString cleanRemainingHeading READ cleanRemainingHeading CONSTANT)
    Q_PROPERTY(QString cleanRemovedHeading READ cleanRemovedHeading CONSTANT)
    Q_PROPERTY(QString cleanShowValues READ cleanShowValues CONSTANT)
    Q_PROPERTY(QString cleanTotalHeading READ cleanTotalHeading CONSTANT)
    Q_PROPERTY(QString cleanerSettings READ cleanerSettings CONSTANT)
    Q_PROPERTY(QString keepColorProfiles READ keepColorProfiles CONSTANT)
    Q_PROPERTY(QString keepColorProfilesHint READ keepColorProfilesHint CONSTANT)
    Q_PROPERTY(QString keepFileDates READ keepFileDates CONSTANT)
    Q_PROPERTY(QString keepFileDatesHint READ keepFileDatesHint CONSTANT)
    Q_PROPERTY(QString cleanedCopyNames READ cleanedCopyNames CONSTANT)
    Q_PROPERTY(QString copyNameSuffix READ copyNameSuffix CONSTANT)
    Q_PROPERTY(QString copyNameRandom READ copyNameRandom CONSTANT)
    Q_PROPERTY(QString declaresAiGenerated READ declaresAiGenerated CONSTANT)
    Q_PROPERTY(QString cleanKeptHeading READ cleanKeptHeading CONSTANT)
    Q_PROPERTY(QString clear READ clear CONSTANT)
    Q_PROPERTY(QString clearFormatting READ clearFormatting CONSTANT)
    Q_PROPERTY(QString closeAction READ closeAction CONSTANT)
    Q_PROPERTY(QString columnName READ columnName CONSTANT)
    Q_PROPERTY(QString confirmDestructive READ confirmDestructive CONSTANT)
    Q_PROPERTY(QString confirmDestructiveHint READ confirmDestructiveHint CONSTANT)
    Q_PROPERTY(QString connectionOk READ connectionOk CONSTANT)
    Q_PROPERTY(QString contents READ contents CONSTANT)
    Q_PROPERTY(QString copiedToClipboard READ copiedToClipboard CONSTANT)
    Q_PROPERTY(QString copy READ copy CONSTANT)
    Q_PROPERTY(QString copyFailed READ copyFailed CONSTANT)
    Q_PROPERTY(QString copyForSocial READ copyForSocial CONSTANT)
    Q_PROPERTY(QString copyPlainText READ copyPlainText CONSTANT)
    Q_PROPERTY(QString create READ create CONSTANT)
    Q_PROPERTY(QString credit READ credit CONSTANT)
    Q_PROPERTY(QString customSeparator READ customSeparator CONSTANT)
    Q_PROPERTY(QString date READ date CONSTANT)
    Q_PROPERTY(QString debit READ debit CONSTANT)
    Q_PROPERTY(QString defaultSeparator READ defaultSeparator CONSTANT)
    Q_PROPERTY(QString defaultView READ defaultView CONSTANT)
    Q_PROPERTY(QString delete READ deleteText CONSTANT)
    Q_PROPERTY(QString deleteAttachmentMessage READ deleteAttachmentMessage CONSTANT)
    Q_PROPERTY(QString deleteAttachmentTitle READ deleteAttachmentTitle CONSTANT)
    Q_PROPERTY(QString deleteBlock READ deleteBlock CONSTANT)
    Q_PROPERTY(QString deleteMessage READ deleteMessage CONSTANT)
    Q_PROPERTY(QString deleteItemsMessage READ deleteItemsMessage CONSTANT)
    Q_PROPERTY(QString deletePermanently READ deletePermanently CONSTANT)
    Q_PROPERTY(QString deleteTaskQuestion READ deleteTaskQuestion CONSTANT)
    Q_PROPERTY(QString deleteTitle READ deleteTitle CONSTANT)
    Q_PROPERTY(QString deny READ deny CONSTANT)
    Q_PROPERTY(QString deselectAction READ deselectAction CONSTANT)
    Q_PROPERTY(QString download READ download CONSTANT)
    Q_PROPERTY(QString downloadAll READ downloadAll CONSTANT)
    Q_PROPERTY(QString dropToImport READ dropToImport CONSTANT)
    Q_PROPERTY(QString duplicate READ duplicate CONSTANT)
    Q_PROPERTY(QString edit READ edit CONSTANT)
    Q_PROPERTY(QString editMode READ editMode CONSTANT)
    Q_PROPERTY(QString editNoteTitle READ editNoteTitle CONSTANT)
    Q_PROPERTY(QString editTags READ editTags CONSTANT)
    Q_PROPERTY(QString editTransaction READ editTransaction CONSTANT)
    Q_PROPERTY(QString emptyFolderMessage READ emptyFolderMessage CONSTANT)
    Q_PROPERTY(QString emptyFolderTitle READ emptyFolderTitle CONSTANT)
    Q_PROPERTY(QString emptyNoteError READ emptyNoteError CONSTANT)
    Q_PROPERTY(QString emptyTrash READ emptyTrash CONSTANT)
    Q_PROPERTY(QString emptyTrashMessage READ emptyTrashMessage CONSTANT)
    Q_PROPERTY(QString emptyTrashTitle READ emptyTrashTitle CONSTANT)
    Q_PROPERTY(QString english READ english CONSTANT)
    Q_PROPERTY(QString eraseCleanCopy READ eraseCleanCopy CONSTANT)
    Q_PROPERTY(QString expense READ expense CONSTANT)
    Q_PROPERTY(QString favorites READ favorites CONSTANT)
    Q_PROPERTY(QString favoritesEmpty READ favoritesEmpty CONSTANT)
    Q_PROPERTY(QString feeAddBracket READ feeAddBracket CONSTANT)
    Q_PROPERTY(QString feeAddOperator READ feeAddOperator CONSTANT)
    Q_PROPERTY(QString feeBest READ feeBest CONSTANT)
    Q_PROPERTY(QString feeBracketFee READ feeBracketFee CONSTANT)
    Q_PROPERTY(QString feeBracketFrom READ feeBracketFrom CONSTANT)
    Q_PROPERTY(QString feeBracketInvalid READ feeBracketInvalid CONSTANT)
    Q_PROPERTY(QString feeBracketOverlap READ feeBracketOverlap CONSTANT)
    Q_PROPERTY(QString feeBracketTo READ feeBracketTo CONSTANT)
    Q_PROPERTY(QString feeChannelApp READ feeChannelApp CONSTANT)
    Q_PROPERTY(QString feeChannelUssd READ feeChannelUssd CONSTANT)
    Q_PROPERTY(QString feeDeleteOperator READ feeDeleteOperator CONSTANT)
    Q_PROPERTY(QString feeDirect READ feeDirect CONSTANT)
    Q_PROPERTY(QString feeEstimated READ feeEstimated CONSTANT)
    Q_PROPERTY(QString feeGridApp READ feeGridApp CONSTANT)
    Q_PROPERTY(QString feeGridEmpty READ feeGridEmpty CONSTANT)
    Q_PROPERTY(QString feeGridOptional READ feeGridOptional CONSTANT)
    Q_PROPERTY(QString feeGridOther READ feeGridOther CONSTANT)
    Q_PROPERTY(QString feeGridSame READ feeGridSame CONSTANT)
    Q_PROPERTY(QString feeGridsNote READ feeGridsNote CONSTANT)
    Q_PROPERTY(QString feeNameTaken READ feeNameTaken CONSTANT)
    Q_PROPERTY(QString feeNeedGrids READ feeNeedGrids CONSTANT)
    Q_PROPERTY(QString feeNoPlan READ feeNoPlan CONSTANT)
    Q_PROPERTY(QString feeOperator READ feeOperator CONSTANT)
    Q_PROPERTY(QString feeOperatorName READ feeOperatorName CONSTANT)
    Q_PROPERTY(QString feeResetConfirm READ feeResetConfirm CONSTANT)
    Q_PROPERTY(QString feeResetDefaults READ feeResetDefaults CONSTANT)
    Q_PROPERTY(QString feeRestoreOfficial READ feeRestoreOfficial CONSTANT)
    Q_PROPERTY(QString feeRestoreOfficialConfirm READ feeRestoreOfficialConfirm CONSTANT)
    Q_PROPERTY(QString fees READ fees CONSTANT)
    Q_PROPERTY(QString feeSplit READ feeSplit CONSTANT)
    Q_PROPERTY(QString feeTabApp READ feeTabApp CONSTANT)
    Q_PROPERTY(QString feeTabOther READ feeTabOther CONSTANT)
    Q_PROPERTY(QString feeTabSame READ feeTabSame CONSTANT)
    Q_PROPERTY(QString feeTabWithdraw READ feeTabWithdraw CONSTANT)
    Q_PROPERTY(QString feeTariffs READ feeTariffs CONSTANT)
    Q_PROPERTY(QString feeTariffsHint READ feeTariffsHint CONSTANT)
    Q_PROPERTY(QString feeTo READ feeTo CONSTANT)
    Q_PROPERTY(QString feeTotal READ feeTotal CONSTANT)
    Q_PROPERTY(QString feeTransfer READ feeTransfer CONSTANT)
    Q_PROPERTY(QString feeUnverified READ feeUnverified CONSTANT)
    Q_PROPERTY(QString feeVerifiedSwitch READ feeVerifiedSwitch CONSTANT)
    Q_PROPERTY(QString feeWithdraw READ feeWithdraw CONSTANT)
    Q_PROPERTY(QString fileDownloaded READ fileDownloaded CONSTANT)
    Q_PROPERTY(QString fileNotAccepted READ fileNotAccepted CONSTANT)
    Q_PROPERTY(QString nameControlCharacter READ nameControlCharacter CONSTANT)
    Q_PROPERTY(QString nameForbiddenCharacter READ nameForbiddenCharacter CONSTANT)
    Q_PROPERTY(QString nameReserved READ nameReserved CONSTANT)
    Q_PROPERTY(QString nameTrailingDotOrSpace READ nameTrailingDotOrSpace CONSTANT)
    Q_PROPERTY(QString fileReplaced READ fileReplaced CONSTANT)
    Q_PROPERTY(QString folderAccessError READ folderAccessError CONSTANT)
    Q_PROPERTY(QString folderNameLabel READ folderNameLabel CONSTANT)
    Q_PROPERTY(QString folders READ folders CONSTANT)
    Q_PROPERTY(QString french READ french CONSTANT)
    Q_PROPERTY(QString genericError READ genericError CONSTANT)
    Q_PROPERTY(QString getApiKey READ getApiKey CONSTANT)
    Q_PROPERTY(QString hideApiKey READ hideApiKey CONSTANT)
    Q_PROPERTY(QString hideHiddenColumns READ hideHiddenColumns CONSTANT)
    Q_PROPERTY(QString home READ home CONSTANT)
    Q_PROPERTY(QString imageViewerCopy READ imageViewerCopy CONSTANT)
    Q_PROPERTY(QString images READ images CONSTANT)
    Q_PROPERTY(QString importAction READ importAction CONSTANT)
    Q_PROPERTY(QString importFiles READ importFiles CONSTANT)
    Q_PROPERTY(QString incompatibleTable READ incompatibleTable CONSTANT)
    Q_PROPERTY(QString inFolder READ inFolder CONSTANT)
    Q_PROPERTY(QString inspectingFile READ inspectingFile CONSTANT)
    Q_PROPERTY(QString invalidAmount READ invalidAmount CONSTANT)
    Q_PROPERTY(QString italic READ italic CONSTANT)
    Q_PROPERTY(QString keyStoreUnavailable READ keyStoreUnavailable CONSTANT)
    Q_PROPERTY(QString itemNotFound READ itemNotFound CONSTANT)
    Q_PROPERTY(QString language READ language CONSTANT)
    Q_PROPERTY(QString library READ library CONSTANT)
    Q_PROPERTY(QString llmBaseUrl READ llmBaseUrl CONSTANT)
    Q_PROPERTY(QString llmBaseUrlHint READ llmBaseUrlHint CONSTANT)
    Q_PROPERTY(QString llmEmptyReply READ llmEmptyReply CONSTANT)
    Q_PROPERTY(QString llmHintAuth READ llmHintAuth CONSTANT)
    Q_PROPERTY(QString llmHintNotFound READ llmHintNotFound CONSTANT)
    Q_PROPERTY(QString llmHintRateLimit READ llmHintRateLimit CONSTANT)
    Q_PROPERTY(QString llmModel READ llmModel CONSTANT)
    Q_PROPERTY(QString llmProvider READ llmProvider CONSTANT)
    Q_PROPERTY(QString llmServiceError READ llmServiceError CONSTANT)
    Q_PROPERTY(QString llmStalled READ llmStalled CONSTANT)
    Q_PROPERTY(QString llmTimeout READ llmTimeout CONSTANT)
    Q_PROPERTY(QString llmUnexpectedReply READ llmUnexpectedReply CONSTANT)
    Q_PROPERTY(QString loadModels READ loadModels CONSTANT)
    Q_PROPERTY(QString locationDesktop READ locationDesktop CONSTANT)
    Q_PROPERTY(QString locationDocuments READ locationDocuments CONSTANT)
    Q_PROPERTY(QString locationDownloads READ locationDownloads CONSTANT)
    Q_PROPERTY(QString locationHome READ locationHome CONSTANT)
    Q_PROPERTY(QString longPressToToggleColumns READ longPressToToggleColumns CONSTANT)
    Q_PROPERTY(QString malagasy READ malagasy CONSTANT)
    Q_PROPERTY(QString mediaFilter READ mediaFilter CONSTANT)
    Q_PROPERTY(QString menu READ menu CONSTANT)
    Q_PROPERTY(QString more READ more CONSTANT)
    Q_PROPERTY(QString move READ move CONSTANT)
    Q_PROPERTY(QString multipleSelection READ multipleSelection CONSTANT)
    Q_PROPERTY(QString nameLabel READ nameLabel CONSTANT)
    Q_PROPERTY(QString needWorkspace READ needWorkspace CONSTANT)
    Q_PROPERTY(QString newConversation READ newConversation CONSTANT)
    Q_PROPERTY(QString newFolder READ newFolder CONSTANT)
    Q_PROPERTY(QString newFolderTitle READ newFolderTitle CONSTANT)
    Q_PROPERTY(QString newNote READ newNote CONSTANT)
    Q_PROPERTY(QString newNoteTitle READ newNoteTitle CONSTANT)
    Q_PROPERTY(QString newTask READ newTask CONSTANT)
    Q_PROPERTY(QString newTransaction READ newTransaction CONSTANT)
    Q_PROPERTY(QString next READ next CONSTANT)
    Q_PROPERTY(QString noContents READ noContents CONSTANT)
    Q_PROPERTY(QString noMedia READ noMedia CONSTANT)
    Q_PROPERTY(QString noMediaHere READ noMediaHere CONSTANT)
    Q_PROPERTY(QString noMetadataFound READ noMetadataFound CONSTANT)
    Q_PROPERTY(QString noResults READ noResults CONSTANT)
    Q_PROPERTY(QString normalMode READ normalMode CONSTANT)
    Q_PROPERTY(QString noTasks READ noTasks CONSTANT)
    Q_PROPERTY(QString note READ note CONSTANT)
    Q_PROPERTY(QString noteContent READ noteContent CONSTANT)
    Q_PROPERTY(QString notes READ notes CONSTANT)
    Q_PROPERTY(QString noteSaved READ noteSaved CONSTANT)
    Q_PROPERTY(QString noteSeparator READ noteSeparator CONSTANT)
    Q_PROPERTY(QString noteSeparatorInherited READ noteSeparatorInherited CONSTANT)
    Q_PROPERTY(QString noteSeparatorOverride READ noteSeparatorOverride CONSTANT)
    Q_PROPERTY(QString noteTitle READ noteTitle CONSTANT)
    Q_PROPERTY(QString noteTitleHint READ noteTitleHint CONSTANT)
    Q_PROPERTY(QString noTransactions READ noTransactions CONSTANT)
    Q_PROPERTY(QString numberedList READ numberedList CONSTANT)
    Q_PROPERTY(QString open READ open CONSTANT)
    Q_PROPERTY(QString unmute READ unmute CONSTANT)
    Q_PROPERTY(QString play READ play CONSTANT)
    Q_PROPERTY(QString pause READ pause CONSTANT)
    Q_PROPERTY(QString mute READ mute CONSTANT)
    Q_PROPERTY(QString options READ options CONSTANT)
    Q_PROPERTY(QString parentFolder READ parentFolder CONSTANT)
    Q_PROPERTY(QString pathCopied READ pathCopied CONSTANT)
    Q_PROPERTY(QString poweredBy READ poweredBy CONSTANT)
    Q_PROPERTY(QString preview READ preview CONSTANT)
    Q_PROPERTY(QString previous READ previous CONSTANT)
    Q_PROPERTY(QString purchase READ purchase CONSTANT)
    Q_PROPERTY(QString refresh READ refresh CONSTANT)
    Q_PROPERTY(QString removeFromFavorites READ removeFromFavorites CONSTANT)
    Q_PROPERTY(QString rename READ rename CONSTANT)
    Q_PROPERTY(QString replace READ replace CONSTANT)
    Q_PROPERTY(QString resellerOpenInBrowser READ resellerOpenInBrowser CONSTANT)
    Q_PROPERTY(QString resellerSignOut READ resellerSignOut CONSTANT)
    Q_PROPERTY(QString resellerSignOutBody READ resellerSignOutBody CONSTANT)
    Q_PROPERTY(QString resellerSignOutTitle READ resellerSignOutTitle CONSTANT)
    Q_PROPERTY(QString resellerUnsupportedBody READ resellerUnsupportedBody CONSTANT)
    Q_PROPERTY(QString restore READ restore CONSTANT)
    Q_PROPERTY(QString sale READ sale CONSTANT)
    Q_PROPERTY(QString save READ save CONSTANT)
    Q_PROPERTY(QString search READ search CONSTANT)
    Q_PROPERTY(QString searchHint READ searchHint CONSTANT)
    Q_PROPERTY(QString searchMetadata READ searchMetadata CONSTANT)
    Q_PROPERTY(QString searchPrompt READ searchPrompt CONSTANT)
    Q_PROPERTY(QString selectAction READ selectAction CONSTANT)
    Q_PROPERTY(QString selectAll READ selectAll CONSTANT)
    Q_PROPERTY(QString selectMediaTitle READ selectMediaTitle CONSTANT)
    Q_PROPERTY(QString sent READ sent CONSTANT)
    Q_PROPERTY(QString settings READ settings CONSTANT)
    Q_PROPERTY(QString share READ share CONSTANT)
    Q_PROPERTY(QString shareCancelled READ shareCancelled CONSTANT)
    Q_PROPERTY(QString shareCopyAll READ shareCopyAll CONSTANT)
    Q_PROPERTY(QString shareFailed READ shareFailed CONSTANT)
    Q_PROPERTY(QString shareMixedExplanation READ shareMixedExplanation CONSTANT)
    Q_PROPERTY(QString shareMixedSeparately READ shareMixedSeparately CONSTANT)
    Q_PROPERTY(QString shareNothingToShare READ shareNothingToShare CONSTANT)
    Q_PROPERTY(QString shareNoValidFiles READ shareNoValidFiles CONSTANT)
    Q_PROPERTY(QString shareOnlyImages READ shareOnlyImages CONSTANT)
    Q_PROPERTY(QString shareOnlyVideos READ shareOnlyVideos CONSTANT)
    Q_PROPERTY(QString shareOpenFolder READ shareOpenFolder CONSTANT)
    Q_PROPERTY(QString shareOpenWithDefault READ shareOpenWithDefault CONSTANT)
    Q_PROPERTY(QString shareSomeMediaSkipped READ shareSomeMediaSkipped CONSTANT)
    Q_PROPERTY(QString showApiKey READ showApiKey CONSTANT)
    Q_PROPERTY(QString showHiddenColumns READ showHiddenColumns CONSTANT)
    Q_PROPERTY(QString sortBy READ sortBy CONSTANT)
    Q_PROPERTY(QString sortNameAsc READ sortNameAsc CONSTANT)
    Q_PROPERTY(QString sortNameDesc READ sortNameDesc CONSTANT)
    Q_PROPERTY(QString sortNewest READ sortNewest CONSTANT)
    Q_PROPERTY(QString sortOldest READ sortOldest CONSTANT)
    Q_PROPERTY(QString sortSizeAsc READ sortSizeAsc CONSTANT)
    Q_PROPERTY(QString sortSizeDesc READ sortSizeDesc CONSTANT)
    Q_PROPERTY(QString stop READ stop CONSTANT)
    Q_PROPERTY(QString storageDenied READ storageDenied CONSTANT)
    Q_PROPERTY(QString strikethrough READ strikethrough CONSTANT)
    Q_PROPERTY(QString tables READ tables CONSTANT)
    Q_PROPERTY(QString tags READ tags CONSTANT)
    Q_PROPERTY(QString tagsHint READ tagsHint CONSTANT)
    Q_PROPERTY(QString tasks READ tasks CONSTANT)
    Q_PROPERTY(QString testConnection READ testConnection CONSTANT)
    Q_PROPERTY(QString textHint READ textHint CONSTANT)
    Q_PROPERTY(QString theme READ theme CONSTANT)
    Q_PROPERTY(QString themeDark READ themeDark CONSTANT)
    Q_PROPERTY(QString themeLight READ themeLight CONSTANT)
    Q_PROPERTY(QString themeSystem READ themeSystem CONSTANT)
    Q_PROPERTY(QString thinking READ thinking CONSTANT)
    Q_PROPERTY(QString today READ today CONSTANT)
    Q_PROPERTY(QString toolCopy READ toolCopy CONSTANT)
    Q_PROPERTY(QString toolCreated READ toolCreated CONSTANT)
    Q_PROPERTY(QString toolDeleted READ toolDeleted CONSTANT)
    Q_PROPERTY(QString toolDenied READ toolDenied CONSTANT)
    Q_PROPERTY(QString toolOpened READ toolOpened CONSTANT)
    Q_PROPERTY(QString toolRenamed READ toolRenamed CONSTANT)
    Q_PROPERTY(QString toolSaved READ toolSaved CONSTANT)
    Q_PROPERTY(QString tooManyFiles READ tooManyFiles CONSTANT)
    Q_PROPERTY(QString trash READ trash CONSTANT)
    Q_PROPERTY(QString trashEmpty READ trashEmpty CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString untitledTask READ untitledTask CONSTANT)
    Q_PROPERTY(QString uploadMedia READ uploadMedia CONSTANT)
    Q_PROPERTY(QString useAppFolder READ useAppFolder CONSTANT)
    Q_PROPERTY(QString videos READ videos CONSTANT)
    Q_PROPERTY(QString viewGrid READ viewGrid CONSTANT)
    Q_PROPERTY(QString viewList READ viewList CONSTANT)
    Q_PROPERTY(QString visibleWatermarkNotRemoved READ visibleWatermarkNotRemoved CONSTANT)
    Q_PROPERTY(QString workspaceFolder READ workspaceFolder CONSTANT)
    Q_PROPERTY(QString workspaceIntro READ workspaceIntro CONSTANT)
    Q_PROPERTY(QString yesterday READ yesterday CONSTANT)
    Q_PROPERTY(QString zelmiContextTrimmed READ zelmiContextTrimmed CONSTANT)
    Q_PROPERTY(QString zelmiNotConfigured READ zelmiNotConfigured CONSTANT)
    Q_PROPERTY(QString zelmiRefused READ zelmiRefused CONSTANT)
    Q_PROPERTY(QString zelmiStopped READ zelmiStopped CONSTANT)
    Q_PROPERTY(QString zelmiTooManySteps READ zelmiTooManySteps CONSTANT)
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString copyAsPlainText READ copyAsPlainText CONSTANT)
    Q_PROPERTY(QString pickDate READ pickDate CONSTANT)
    Q_PROPERTY(QString removeItem READ removeItem CONSTANT)

public:
    // "fr", "en" or "mg"; any other code behaves as "fr".
    explicit AppStrings(const QString &languageCode, QObject *parent = nullptr);

    // The language in use: "fr", "en" or "mg".
    QString languageCode() const;

    // From here to assistantSuggestions() the getters back the properties declared above. moc
    // resolves each READ name to one of them, so renaming or removing a getter breaks the build
    // until its Q_PROPERTY line changes too. The reverse slip is silent: a getter added without a
    // Q_PROPERTY line compiles, but QML then reads undefined for that name.
    QString aboutCleanerFormatsBody() const;
    QString aboutCleanerFormatsTitle() const;
    QString aboutFeatureAssistantBody() const;
    QString aboutFeatureAssistantTitle() const;
    QString aboutFeatureCleanerBody() const;
    QString aboutFeatureCleanerTitle() const;
    QString aboutFeatureFindBody() const;
    QString aboutFeatureFindTitle() const;
    QString aboutFeatureLibraryBody() const;
    QString aboutFeatureLibraryTitle() const;
    QString aboutFeatureShareBody() const;
    QString aboutFeatureShareTitle() const;
    QString aboutFeaturesTitle() const;
    QString aboutLanguagesBody() const;
    QString aboutLanguagesTitle() const;
    QString aboutLimitsBody() const;
    QString aboutLimitsTitle() const;
    QString aboutPrivacyBody() const;
    QString aboutPrivacyTitle() const;
    QString aboutProBody() const;
    QString aboutProTitle() const;
    QString aboutTagline() const;
    QString aboutTitle() const;
    // Takes no argument, so a screen cannot pass in a version number; whatever this text says
    // about the version has to be settled behind the getter.
    QString aboutVersion() const;
    QString aboutWhatBody() const;
    QString aboutWhatTitle() const;
    QString accessPro() const;
    QString account() const;
    QString accounting() const;
    QString add() const;
    QString addChecklist() const;
    QString addFiles() const;
    QString addItem() const;
    QString addTableColumn() const;
    QString addTableRow() const;
    QString addTextBlock() const;
    QString addToFavorites() const;
    QString all() const;
    QString allColumnsHidden() const;
    QString allow() const;
    QString amount() const;
    QString answerHint() const;
    // A caption for the key, not the key itself: the object's own fields are two language flags,
    // so no credential is held here.
    QString apiKey() const;
    QString apiKeyLocal() const;
    QString appearance() const;
    QString assistantConnect() const;
    QString assistantHint() const;
    QString assistantIntro() const;
    QString assistantNotConfigured() const;
    QString assistantSettings() const;
    QString assistantSettingsHint() const;
    QString assistantWorking() const;
    QString attach() const;
    QString attachFiles() const;
    QString attachMedia() const;
    QString attachPhotosVideos() const;
    // The order of the getters carries no meaning, because QML finds a property by its name. An
    // entry may therefore stand outside the alphabetical run, as this one and the next do,
    // provided its name is unique in the class.
    QString send() const;
    QString toolOk() const;
    QString attachmentDeleted() const;
    QString attachments() const;
    QString attachPhoto() const;
    QString availableBalance() const;
    // Three separate texts for keeping a copy, replacing the original and skipping.
    // blanqoSummary() takes counts for replaced and copied items but has no parameter for skipped
    // ones, so a caller that wants to report skips must do so apart from that summary.
    QString blanqoKeepCopy() const;
    QString blanqoReplaceOriginal() const;
    QString blanqoSkip() const;
    QString bold() const;
    QString bulletList() const;
    QString cancel() const;
    QString cash() const;
    QString changeWorkspace() const;
    QString checklistItemHint() const;
    QString checklistTitleHint() const;
    QString chooseDestination() const;
    QString chooseThisFolder() const;
    QString chooseWorkspace() const;
    QString cleanAll() const;
    QString cleanCopyErased() const;
    QString removeFromList() const;
    // Takes no file name or count, so the same question is asked whatever the selection; a screen
    // that must name the file has to show the name beside this text.
    QString replaceOriginalMessage() const;
    // The counterpart of cleanShowValues(). This object does not know whether the values are
    // visible, so the view holds that state and picks one of the two texts, in a binding that
    // depends on its own flag. The texts themselves never signal a change.
    QString cleanHideValues() const;
    QString cleanMediaCta() const;
    QString cleanNothingFound() const;
    // These headings carry no number. Where a count of removed items is wanted,
    // cleanRemovedCount() takes it as an argument. The matching heading for kept items is
    // cleanKeptHeading(), declared further down with the cleaner settings.
    QString cleanRemainingHeading() const;
    QString cleanRemovedHeading() const;
    QString cleanShowValues() const;
    QString cleanTotalHeading() const;
    QString cleanerSettings() const;
    QString keepColorProfiles() const;
    // The Hint getters are separate entries from the label they accompany. When the meaning of a
    // setting changes, both texts need the change in each language, since nothing ties them
    // together.
    QString keepColorProfilesHint() const;
    QString keepFileDates() const;
    QString keepFileDatesHint() const;
    QString cleanedCopyNames() const;
    QString copyNameSuffix() const;
    QString copyNameRandom() const;
    QString declaresAiGenerated() const;
    QString cleanKeptHeading() const;
    QString clear() const;
    QString clearFormatting() const;
    QString closeAction() const;
    QString columnName() const;
    QString confirmDestructive() const;
    QString confirmDestructiveHint() const;
    QString connectionOk() const;
    QString contents() const;
    QString copiedToClipboard() const;
    QString copy() const;
    QString copyFailed() const;
    QString copyForSocial() const;
    QString copyPlainText() const;
    QString create() const;
    QString credit() const;
    QString customSeparator() const;
    // Takes no date, and no other method of the class does either. Formatting a calendar date for
    // the current language is therefore the caller's work; this entry, today() and yesterday()
    // supply wording alone.
    QString date() const;
    QString debit() const;
    QString defaultSeparator() const;
    QString defaultView() const;
    // QML reads it as strings.delete, which is valid because JavaScript accepts reserved words
    // after a dot. C++ code calls deleteText(), while QObject::property() needs the name "delete".
    QString deleteText() const; // property "delete": the keyword cannot name a function
    QString deleteAttachmentMessage() const;
    QString deleteAttachmentTitle() const;
    QString deleteBlock() const;
    QString deleteMessage() const;
    // The body text for deleting several items, without the number. The count belongs in
    // deleteItemsTitle(n), so the two are used together; for a single item there are deleteTitle()
    // and deleteMessage(), which take no argument.
    QString deleteItemsMessage() const;
    QString deletePermanently() const;
    QString deleteTaskQuestion() const;
    QString deleteTitle() const;
    QString deny() const;
    QString deselectAction() const;
    QString download() const;
    QString downloadAll() const;
    QString dropToImport() const;
    QString duplicate() const;
    QString edit() const;
    QString editMode() const;
    QString editNoteTitle() const;
    QString editTags() const;
    QString editTransaction() const;
    QString emptyFolderMessage() const;
    QString emptyFolderTitle() const;
    QString emptyNoteError() const;
    QString emptyTrash() const;
    QString emptyTrashMessage() const;
    QString emptyTrashTitle() const;
    QString english() const;
    QString eraseCleanCopy() const;
    QString expense() const;
    QString favorites() const;
    QString favoritesEmpty() const;
    QString feeAddBracket() const;
    QString feeAddOperator() const;
    QString feeBest() const;
    QString feeBracketFee() const;
    QString feeBracketFrom() const;
    // An invalid bracket and an overlapping bracket have their own messages. The getters check
    // nothing: the caller must decide which rule was broken before choosing one, and neither
    // message can be handed the offending limits.
    QString feeBracketInvalid() const;
    QString feeBracketOverlap() const;
    QString feeBracketTo() const;
    QString feeChannelApp() const;
    QString feeChannelUssd() const;
    QString feeDeleteOperator() const;
    QString feeDirect() const;
    QString feeEstimated() const;
    // The feeGrid texts for app, other and same are separate entries from feeTabApp(),
    // feeTabOther() and feeTabSame(). Rewording a grid text leaves its tab text as it was, so a
    // change of term has to be made in both sets. The withdrawal tab has no feeGrid counterpart.
    QString feeGridApp() const;
    QString feeGridEmpty() const;
    QString feeGridOptional() const;
    QString feeGridOther() const;
    QString feeGridSame() const;
    QString feeGridsNote() const;
    QString feeNameTaken() const;
    QString feeNeedGrids() const;
    QString feeNoPlan() const;
    QString feeOperator() const;
    QString feeOperatorName() const;
    // Confirmation for the reset whose label is feeResetDefaults(). Restoring official values has
    // its own pair, feeRestoreOfficial() and feeRestoreOfficialConfirm(). Keep the pairs together
    // when wiring a dialog, as crossing them would ask the user about a different action from the
    // one about to run.
    QString feeResetConfirm() const;
    QString feeResetDefaults() const;
    QString feeRestoreOfficial() const;
    QString feeRestoreOfficialConfirm() const;
    QString fees() const;
    QString feeSplit() const;
    QString feeTabApp() const;
    QString feeTabOther() const;
    QString feeTabSame() const;
    QString feeTabWithdraw() const;
    QString feeTariffs() const;
    QString feeTariffsHint() const;
    QString feeTo() const;
    QString feeTotal() const;
    QString feeTransfer() const;
    QString feeUnverified() const;
    QString feeVerifiedSwitch() const;
    QString feeWithdraw() const;
    QString fileDownloaded() const;
    // The form without a number. filesNotAccepted(n), one letter longer, is the method that takes
    // a count; mixing them up in QML gives a function object where a string is expected, or a call
    // on something that is not a function.
    QString fileNotAccepted() const;
    // One message per reason a name is refused, so the user learns which rule to satisfy. The
    // caller has to detect the reason. These four take no argument, so the text cannot quote the
    // offending character or name; a screen that wants to show it must do so separately.
    QString nameControlCharacter() const;
    QString nameForbiddenCharacter() const;
    QString nameReserved() const;
    QString nameTrailingDotOrSpace() const;
    QString fileReplaced() const;
    QString folderAccessError() const;
    QString folderNameLabel() const;
    QString folders() const;
    QString french() const;
    QString genericError() const;
    // Despite the verb, this is a text getter like its neighbours: it fetches no key, has no side
    // effect and may be read from a binding as often as needed.
    QString getApiKey() const;
    QString hideApiKey() const;
    QString hideHiddenColumns() const;
    QString home() const;
    // The image viewer's copy button says this in every language.
    QString imageViewerCopy() const;
    QString images() const;
    QString importAction() const;
    QString importFiles() const;
    QString incompatibleTable() const;
    QString inFolder() const;
    QString inspectingFile() const;
    QString invalidAmount() const;
    QString italic() const;
    QString keyStoreUnavailable() const;
    QString itemNotFound() const;
    QString language() const;
    QString library() const;
    QString llmBaseUrl() const;
    QString llmBaseUrlHint() const;
    QString llmEmptyReply() const;
    // These hints are chosen by the caller according to the kind of refusal. They take no
    // argument, so a service's own message cannot be merged into them; llmConnection() and
    // llmInterrupted() are the entries that accept run-time text.
    QString llmHintAuth() const;
    QString llmHintNotFound() const;
    QString llmHintRateLimit() const;
    QString llmModel() const;
    QString llmProvider() const;
    QString llmServiceError() const;
    // A stall and a timeout have different texts. The class has no timer or request state to tell
    // them apart, so the code that gives up on the request must remember which of the two
    // occurred.
    QString llmStalled() const;
    QString llmTimeout() const;
    QString llmUnexpectedReply() const;
    QString loadModels() const;
    // The location entries are captions, not paths. The directory must be found by other means and
    // paired with its caption by the caller, because the wording follows the interface language
    // while the folder on disk does not.
    QString locationDesktop() const;
    QString locationDocuments() const;
    QString locationDownloads() const;
    QString locationHome() const;
    QString longPressToToggleColumns() const;
    QString malagasy() const;
    QString mediaFilter() const;
    QString menu() const;
    QString more() const;
    QString move() const;
    QString multipleSelection() const;
    QString nameLabel() const;
    QString needWorkspace() const;
    QString newConversation() const;
    QString newFolder() const;
    // The Title entries, here and for the note, are independent of newFolder() and newNote(). The
    // wording of an action and of the title can thus differ, and changing one does not change the
    // other.
    QString newFolderTitle() const;
    QString newNote() const;
    QString newNoteTitle() const;
    QString newTask() const;
    QString newTransaction() const;
    QString next() const;
    // The no... entries are fixed texts for having nothing to show. They are not picked
    // automatically by the counting methods, so a view must test its own count: with zero finds it
    // can show noMetadataFound(), and with three it can call metadataFoundCount(3).
    QString noContents() const;
    QString noMedia() const;
    QString noMediaHere() const;
    QString noMetadataFound() const;
    QString noResults() const;
    QString normalMode() const;
    QString noTasks() const;
    QString note() const;
    QString noteContent() const;
    QString notes() const;
    QString noteSaved() const;
    QString noteSeparator() const;
    QString noteSeparatorInherited() const;
    QString noteSeparatorOverride() const;
    QString noteTitle() const;
    QString noteTitleHint() const;
    QString noTransactions() const;
    QString numberedList() const;
    QString open() const;
    // Unmute and mute, like play and pause, are separate texts. The player's state lives outside
    // this class, so a button has to select the text from that state each time it flips.
    QString unmute() const;
    QString play() const;
    QString pause() const;
    QString mute() const;
    QString options() const;
    QString parentFolder() const;
    QString pathCopied() const;
    QString poweredBy() const;
    QString preview() const;
    QString previous() const;
    QString purchase() const;
    QString refresh() const;
    QString removeFromFavorites() const;
    QString rename() const;
    QString replace() const;
    QString resellerOpenInBrowser() const;
    QString resellerSignOut() const;
    QString resellerSignOutBody() const;
    QString resellerSignOutTitle() const;
    // The sign-out texts come as a title and a body, but this body has no
    // resellerUnsupportedTitle() beside it. A dialog that needs a title has to take it from
    // another entry.
    QString resellerUnsupportedBody() const;
    QString restore() const;
    QString sale() const;
    QString save() const;
    QString search() const;
    QString searchHint() const;
    QString searchMetadata() const;
    QString searchPrompt() const;
    QString selectAction() const;
    QString selectAll() const;
    QString selectMediaTitle() const;
    QString sent() const;
    QString settings() const;
    QString share() const;
    QString shareCancelled() const;
    QString shareCopyAll() const;
    QString shareFailed() const;
    // This explanation and shareMixedSeparately() serve the case of images and videos selected
    // together, while shareOnlyImages() and shareOnlyVideos() each name a single kind. The
    // selection is not known here, so the caller has to sort the files by kind first.
    QString shareMixedExplanation() const;
    QString shareMixedSeparately() const;
    QString shareNothingToShare() const;
    QString shareNoValidFiles() const;
    QString shareOnlyImages() const;
    QString shareOnlyVideos() const;
    QString shareOpenFolder() const;
    QString shareOpenWithDefault() const;
    // Says that media were skipped without being able to say how many, as there is no count
    // parameter. Showing a number would need a new Q_INVOKABLE method, because a property cannot
    // take an argument.
    QString shareSomeMediaSkipped() const;
    QString showApiKey() const;
    QString showHiddenColumns() const;
    QString sortBy() const;
    // Two directions for name, date and size give six texts. They only label the choice; the
    // comparison is done by the caller, so whoever lists them must keep each label next to its own
    // sort order. Changing the order of these declarations changes no sorting.
    QString sortNameAsc() const;
    QString sortNameDesc() const;
    QString sortNewest() const;
    QString sortOldest() const;
    QString sortSizeAsc() const;
    QString sortSizeDesc() const;
    QString stop() const;
    QString storageDenied() const;
    QString strikethrough() const;
    QString tables() const;
    QString tags() const;
    QString tagsHint() const;
    QString tasks() const;
    QString testConnection() const;
    QString textHint() const;
    QString theme() const;
    // Display wording for the three theme choices. Do not store or compare these texts as the
    // setting's value: they depend on the language, so a choice saved under one language could
    // fail to match after switching to another. Keep a language-neutral key and look up the text
    // when drawing.
    QString themeDark() const;
    QString themeLight() const;
    QString themeSystem() const;
    QString thinking() const;
    QString today() const;
    // Fixed result texts for tool actions. Results with a value to report use the invokable
    // tool... methods below, such as toolMoved() and toolRows(), so a caller must know whether its
    // result has a value before picking the route.
    QString toolCopy() const;
    QString toolCreated() const;
    QString toolDeleted() const;
    QString toolDenied() const;
    QString toolOpened() const;
    QString toolRenamed() const;
    QString toolSaved() const;
    // Takes no limit as an argument. If the wording mentions a maximum, that number has to be kept
    // in step by hand with the check that enforces it, in each language.
    QString tooManyFiles() const;
    QString trash() const;
    QString trashEmpty() const;
    QString type() const;
    QString untitledTask() const;
    QString uploadMedia() const;
    QString useAppFolder() const;
    QString videos() const;
    QString viewGrid() const;
    QString viewList() const;
    QString visibleWatermarkNotRemoved() const;
    QString workspaceFolder() const;
    QString workspaceIntro() const;
    QString yesterday() const;
    // The fixed zelmi texts take no detail. zelmiError(text) is the entry for a failure that comes
    // with its own run-time message.
    QString zelmiContextTrimmed() const;
    QString zelmiNotConfigured() const;
    QString zelmiRefused() const;
    QString zelmiStopped() const;
    QString zelmiTooManySteps() const;
    QString back() const;
    QString copyAsPlainText() const;
    QString pickDate() const;
    QString removeItem() const;
    // The one getter here that returns a list, which is why its property is declared as
    // QStringList. It stands last among the getters although its property sits with the other
    // assistant entries. The list is returned by value, so altering the result changes nothing
    // here, and QML can use it directly as the model of a view.
    QStringList assistantSuggestions() const;

    // Numbers are written in plain decimal, without grouping.
    Q_INVOKABLE QString blanqoProgress(int index, int count) const;
    // Both parameters are int, so swapped arguments compile and merely produce a wrong sentence.
    // The replaced count comes first: blanqoSummary(2, 5) stands for two replaced and five copied.
    Q_INVOKABLE QString blanqoSummary(int replaced, int copied) const;
    // Items handled of a bulk action: "3 of 500".
    Q_INVOKABLE QString bulkProgress(int done, int total) const;
    // Invokable rather than a property because the text depends on an argument. A QML binding that
    // calls it runs again when the expression passed as n changes, so the count should come from a
    // notifying property; otherwise the sentence stays at its first value.
    Q_INVOKABLE QString cleanRemovedCount(int n) const;
    Q_INVOKABLE QString copiedWithFiles(int n) const;
    // The title that goes with deleteItemsMessage(). Pass the number of items the deletion will
    // really touch, since the message below it does not repeat the count.
    Q_INVOKABLE QString deleteItemsTitle(int n) const;
    // Surrounds text supplied by the caller. The language flags select among wording already in
    // the program and cannot translate a run-time string, so the argument must already be in the
    // language to be shown.
    Q_INVOKABLE QString example(const QString &text) const;
    Q_INVOKABLE QString feeOps(int n) const;
    // The saving arrives as finished text, unlike the int taken by feeOps(). Rounding, digit
    // grouping and any currency mark are therefore settled by the caller, and should match the way
    // amounts are written on the same screen.
    Q_INVOKABLE QString feeSaves(const QString &text) const;
    // Counted form of fileNotAccepted(), for reporting several refused files in one message.
    Q_INVOKABLE QString filesNotAccepted(int n) const;
    Q_INVOKABLE QString filesSaved(int n) const;
    Q_INVOKABLE QString folderCreated(const QString &name) const;
    // Successes come first and failures second, as in moveInReport(). Both are int, so the
    // compiler will not notice a swap: importReport(4, 1) means four imported and one failed. The
    // parameters are separate tallies, so do not pass the total in place of the first.
    Q_INVOKABLE QString importReport(int imported, int failed) const;
    // A count separate from those of importReport(), which has no parameter for renamed files. A
    // caller that wants to mention renaming has to add this sentence itself.
    Q_INVOKABLE QString importRenamed(int n) const;
    // The argument is run-time text placed in a translated sentence, so part of the result may be
    // in another language when it comes from the system or a service. llmInterrupted() and
    // zelmiError() take their detail the same way.
    Q_INVOKABLE QString llmConnection(const QString &text) const;
    Q_INVOKABLE QString llmInterrupted(const QString &text) const;
    Q_INVOKABLE QString metadataFoundCount(int n) const;
    // Same argument order as importReport(): moved first, failed second. moveInReport(3, 0)
    // reports three moved and no failure.
    Q_INVOKABLE QString moveInReport(int moved, int failed) const;
    // The number is handed over instead of being glued on by the caller because agreement differs
    // by language. French uses the singular for 0 and 1, English only for 1, and Malagasy nouns do
    // not change with number. A view that appended a count to a fixed word would get some of these
    // cases wrong.
    Q_INVOKABLE QString nDeleted(int n) const;
    Q_INVOKABLE QString nMoved(int n) const;
    Q_INVOKABLE QString nSelected(int n) const;
    // Counts photos for the attachment texts, whereas selectedAttachments() takes the number of
    // attachments selected. Both are int, so passing one tally to the other method goes unnoticed
    // by the compiler.
    Q_INVOKABLE QString photosAttached(int n) const;
    Q_INVOKABLE QString selectedAttachments(int n) const;
    // Takes an int, as do toolFields() and toolItems(), while other tool methods take their count
    // as a QString. Check the parameter type before adding a C++ call: a numeric count needs
    // QString::number() for the string variants and must be passed as a number here.
    Q_INVOKABLE QString toolCharacters(int n) const;
    // Both values are run-time strings and may contain a marker such as %2. Filling a template by
    // chained QString::arg() calls would then corrupt the text: with "%1: %2", the name "A%2"
    // gives "A%2: %2", and adding "300" gives "A300: 300". The form arg(a, b) replaces both
    // markers in one pass and gives "A%2: 300".
    Q_INVOKABLE QString toolCheapest(const QString &operatorName, const QString &totalFee) const;
    Q_INVOKABLE QString toolFields(int n) const;
    // The count is text, so it is the caller who decides how it is written. An empty string is
    // accepted by the type and would leave the sentence without its number, so check that the
    // value exists before calling. QML converts a JavaScript number to a string by itself.
    Q_INVOKABLE QString toolImported(const QString &count) const;
    Q_INVOKABLE QString toolItems(int n) const;
    Q_INVOKABLE QString toolMoved(const QString &count) const;
    // A net amount as finished text, so its sign and number format are the caller's choice. Do not
    // pass a raw calculation result without formatting it like the other amounts shown.
    Q_INVOKABLE QString toolNet(const QString &net) const;
    Q_INVOKABLE QString toolRestored(const QString &count) const;
    Q_INVOKABLE QString toolResults(const QString &count) const;
    Q_INVOKABLE QString toolRows(const QString &count) const;
    Q_INVOKABLE QString toolSensitive(const QString &count) const;
    // Takes only how many settings changed, not which ones; a caller that must name them has to
    // list them beside this text.
    Q_INVOKABLE QString toolSettingsChanged(const QString &count) const;
    // Separate from toolDeleted(), which has no count. Moving to the trash and deleting are
    // different outcomes for the user, so use the text that matches what was done to the items.
    Q_INVOKABLE QString toolTrashed(const QString &count) const;
    // Accepts the detail as a string, whereas errorText() takes an error kind. Since the detail
    // appears in the interface, pass wording meant for the user and leave diagnostics to the log.
    Q_INVOKABLE QString zelmiError(const QString &text) const;
    // What a screen reader says for a library entry: its name, its kind ("folder", "note",
    // "image", "video", "table", anything else a file) and whether it is a favorite.
    Q_INVOKABLE QString entryAccessibleName(const QString &name, const QString &kind, bool favorite) const;

    // What the screens say for a failure of this kind (AppError::Kind as a number in QML);
    // the error's own message goes to the log only.
    Q_INVOKABLE QString errorText(int kind) const;
    // The overload for C++ callers. An AppError::Kind argument matches it exactly, so no cast is
    // needed, and a plain number selects the int overload above. It is not marked Q_INVOKABLE, so
    // QML sees only the int version. When a kind is added to the enum, give it wording here, and
    // keep in mind that inserting it in the middle shifts the numbers QML passes.
    QString errorText(AppError::Kind kind) const;

    // Keyed by the enum member's name ("verifiedClean", "gps", ...); an unknown name gives "".
    Q_INVOKABLE QString cleanStatusTitle(const QString &status) const;
    // Takes the same key as cleanStatusTitle(), so a report passes one status name to both to
    // obtain a matching title and detail. Adding a status means adding text to both methods.
    Q_INVOKABLE QString cleanStatusDetail(const QString &status) const;
    // The key is a string, so the compiler cannot link it to the enum. Renaming a member such as
    // gps without renaming its key here still builds, and the category then shows as an empty
    // label. Change the two together.
    Q_INVOKABLE QString metadataCategory(const QString &category) const;
    // The report's line for a caveat, keyed by the CleanCaveat member's name.
    Q_INVOKABLE QString cleanCaveat(const QString &caveat) const;

private:
    // The Malagasy text when the language is Malagasy and the entry has one, else the French;
    // the English text when the language is English; the French text otherwise.
    QString _t(const char16_t *fr, const char16_t *en, const char16_t *mg = nullptr) const;

    // With _isMg, encodes three languages in two flags: both false means French, which is also the
    // result for an unrecognised code such as "de". At most one of them may be true. The defaults
    // make French the state of an object until the constructor decides otherwise.
    bool _isEn = false;
    // Malagasy entries may be left out, since the mg argument of the lookup defaults to nullptr,
    // and the substitute is then the French text, not the English one. Methods that choose wording
    // by reading this flag directly must apply the same fallback themselves. A fourth language
    // would need another flag and another lookup argument.
    bool _isMg = false;
};

/*
 * Supplies the user-visible text of the app in French, English or Malagasy. The constructor
 * reduces a language code to two flags, and the const text methods hand their literals to _t,
 * which reads those flags and falls back to French. Methods that take a count or a name choose the
 * template first and fill it afterwards, so a translation decides where the value stands. Cleaner
 * results arrive as member names and are looked up in constant tables near the end, while error
 * kinds are mapped onto other text methods. A QString already handed out is a finished copy in the
 * language it was made in.
 */
#include "core/l10n/app_strings.h"

#include <QLocale>

using namespace Qt::StringLiterals;

// A code that resolves to neither English nor Malagasy leaves both flags false, which the other
// methods read as French. So "fr" and "de" both give French text, while "en" and "en_US" both give
// English because just the language part is compared. At most one flag can be true.
AppStrings::AppStrings(const QString &languageCode, QObject *parent)
    : QObject(parent)
{
    // QLocale canonicalises deprecated language subtags before the comparison.
    const QLocale::Language language = QLocale(languageCode).language();
    _isEn = language == QLocale::English;
    _isMg = language == QLocale::Malagasy;
}

// Reports the language in use, which may differ from the code given to the constructor: an object
// built with "en_GB" answers "en", and one built with "de" answers "fr". It reads the same flags
// as _t, so the code agrees with the text shown.
QString AppStrings::languageCode() const
{
    return _isEn ? u"en"_s : _isMg ? u"mg"_s : u"fr"_s;
}

// Chooses one of three null-terminated UTF-16 literals and copies it into a new QString. A null mg
// is replaced by the French text, but fr and en have no such fallback, so both have to be
// supplied.
QString AppStrings::_t(const char16_t *fr, const char16_t *en, const char16_t *mg) const
{
    // The two flags exclude each other, so testing Malagasy before English does not change the
    // result. A missing Malagasy text gives French, not English, in line with the default
    // language.
    if (_isMg)
        return QString::fromUtf16(mg ? mg : fr);
    return QString::fromUtf16(_isEn ? en : fr);
}

// The accepted formats are written out as plain text, once per language, and are not derived from
// any table here. Adding or dropping a format means editing all three literals by hand.
QString AppStrings::aboutCleanerFormatsBody() const
{
    // Neighbouring literals with no comma between them are joined by the compiler into one
    // argument, and the commas separate French, English and Malagasy in that order. A piece that
    // continues a sentence needs its trailing space, and a dropped comma would merge two
    // languages. Accented letters sit directly in the source, so it has to be compiled as UTF-8.
    return _t(u"Images : JPEG, PNG, WebP, GIF, TIFF, HEIC/AVIF. Vidéos : MP4, MOV, M4V, MKV, WebM, "
              u"AVI. Audio : MP3, FLAC, Ogg Vorbis, Opus, WAV, M4A. Documents : PDF non chiffré, Word, Excel, PowerPoint (DOCX, XLSX, PPTX), OpenDocument (ODT, ODS, ODP), EPUB. Le fichier d'origine n'est jamais modifié : vous "
              u"obtenez une copie nettoyée.",
              u"Images: JPEG, PNG, WebP, GIF, TIFF, HEIC/AVIF. Videos: MP4, MOV, M4V, MKV, WebM, "
              u"AVI. Audio: MP3, FLAC, Ogg Vorbis, Opus, WAV, M4A. Documents: unencrypted PDF, Word, Excel, PowerPoint (DOCX, XLSX, PPTX), OpenDocument (ODT, ODS, ODP), EPUB. The original file is never modified: you get a "
              u"cleaned copy.",
              u"Sary: JPEG, PNG, WebP, GIF, TIFF, HEIC/AVIF. Video: MP4, MOV, M4V, MKV, WebM, "
              u"AVI. Feo: MP3, FLAC, Ogg Vorbis, Opus, WAV, M4A. Antontan-taratasy: PDF tsy voahidy, Word, Excel, PowerPoint (DOCX, XLSX, PPTX), OpenDocument (ODT, ODS, ODP), EPUB. Tsy ovaina mihitsy ny rakitra tany "
              u"am-boalohany: kopia voadio no azonao.");
}

QString AppStrings::aboutCleanerFormatsTitle() const
{
    return _t(u"Formats nettoyés par Blanqo",
              u"Formats cleaned by Blanqo",
              u"Endrika diovin'i Blanqo");
}

// The services in parentheses are examples, and the ellipsis keeps the list open.
// assistantNotConfigured names the same ones in the same order, so a change here usually belongs
// there too.
QString AppStrings::aboutFeatureAssistantBody() const
{
    return _t(u"Connectez l'IA de votre choix (ChatGPT, Claude, Gemini, DeepSeek…) : Zelmi "
              u"cherche, range, rédige vos notes, nettoie vos photos avec Blanqo et gère tâches et "
              u"comptabilité.",
              u"Connect the AI of your choice (ChatGPT, Claude, Gemini, DeepSeek…): Zelmi "
              u"searches, organises, writes your notes, cleans your photos with Blanqo and manages "
              u"tasks and accounting.",
              u"Ampifandraiso amin'ny IA tianao (ChatGPT, Claude, Gemini, DeepSeek…): Zelmi no "
              u"mitady, mandamina, manoratra ny naotinao, manadio ny sarinao amin'ny Blanqo ary "
              u"mitantana ny andraikitra sy ny kaonty.");
}

QString AppStrings::aboutFeatureAssistantTitle() const
{
    return _t(u"Zelmi, votre IA", u"Zelmi, your AI", u"Zelmi, ny IA-nao");
}

// Describes cleaning as a report of what was found and removed, followed by a check of the result.
// The verifiedClean row of kStatusDetails describes that check as a new scan of the cleaned file,
// so the two texts have to tell the same story.
QString AppStrings::aboutFeatureCleanerBody() const
{
    return _t(u"Avant de publier, retirez ce que vos photos, vidéos et PDF révèlent à votre insu : "
              u"position GPS, appareil, dates, auteur, commentaires. Un rapport montre ce qui a "
              u"été trouvé et supprimé, puis vérifie le résultat.",
              u"Before publishing, remove what your photos, videos and PDFs reveal without you "
              u"knowing: GPS position, device, dates, author, comments. A report shows what was "
              u"found and removed, then verifies the result.",
              u"Alohan'ny hamoahana, esory izay ambaran'ny sary, video ary PDF-nao nefa tsy "
              u"fantatrao: toerana GPS, fitaovana, daty, mpanoratra, fanamarihana. Misy tatitra "
              u"mampiseho izay hita sy nesorina, ary manamarina ny vokatra avy eo.");
}

QString AppStrings::aboutFeatureCleanerTitle() const
{
    return _t(u"Blanqo : nettoyer les métadonnées",
              u"Blanqo: clean metadata",
              u"Blanqo: fanadiovana metadata");
}

// The promise that deleted things can be restored holds while they are in the trash;
// emptyTrashMessage and deletePermanently word the step after which it no longer does.
QString AppStrings::aboutFeatureFindBody() const
{
    return _t(u"Recherche insensible aux accents, filtres par type, favoris pour garder "
              u"l'essentiel sous la main, et corbeille pour restaurer tout ce que vous avez "
              u"supprimé.",
              u"Accent-insensitive search, filters by type, favorites to keep the essentials at "
              u"hand, and a trash to restore anything you deleted.",
              u"Fikarohana tsy miraharaha ny marika (accent), sivana araka ny karazany, tiana "
              u"hitazonana eo am-pelatanana ny tena ilaina, ary fako hamerenana izay rehetra "
              u"voafafanao.");
}

QString AppStrings::aboutFeatureFindTitle() const
{
    return _t(u"Tout retrouver vite", u"Find things fast", u"Hita haingana ny zavatra rehetra");
}

QString AppStrings::aboutFeatureLibraryBody() const
{
    return _t(u"Créez des dossiers, écrivez des notes, ajoutez images et vidéos, importez ou "
              u"déplacez des fichiers, glissez-déposez sur ordinateur et collez des images depuis "
              u"le presse-papiers.",
              u"Create folders, write notes, add images and videos, import or move files, drag and "
              u"drop on desktop and paste images from the clipboard.",
              u"Mamorona dossier, manorata naoty, manampia sary sy video, mampidira na mamindra "
              u"rakitra, misintona sy mametraka (glisser-déposer) amin'ny solosaina ary mametaka "
              u"sary avy amin'ny presse-papiers.");
}

QString AppStrings::aboutFeatureLibraryTitle() const
{
    return _t(u"Une bibliothèque claire", u"A clear library", u"Tahiry milamina");
}

QString AppStrings::aboutFeatureShareBody() const
{
    return _t(u"Partagez une légende avec ses images en un geste, et copiez vos notes avec leur "
              u"mise en forme (gras, italique…) pour les coller partout où vous publiez.",
              u"Share a caption together with its images in one tap, and copy your notes with "
              u"formatting (bold, italic…) to paste wherever you publish.",
              u"Zarao indray mikitika ny lahatsoratra miaraka amin'ny sariny, ary adikao miaraka "
              u"amin'ny endriny (matevina, mitongilana…) ny naotinao mba hapetaka na aiza na aiza "
              u"hamoahanao azy.");
}

QString AppStrings::aboutFeatureShareTitle() const
{
    return _t(u"Partager et copier", u"Share and copy", u"Mizara sy mandika");
}

QString AppStrings::aboutFeaturesTitle() const
{
    return _t(u"Ce que vous pouvez faire", u"What you can do", u"Izay azonao atao");
}

// Language names are written the way their own speakers write them, so they stay the same in all
// three versions. The last word of the sentence repeats the label from settings(); renaming that
// screen means changing this text as well.
QString AppStrings::aboutLanguagesBody() const
{
    return _t(u"Français, English et Malagasy. Changez de langue dans Réglages.",
              u"Français, English and Malagasy. Change language in Settings.",
              u"Français, English ary Malagasy. Ovay ny fiteny ao amin'ny Parametra.");
}

QString AppStrings::aboutLanguagesTitle() const
{
    return _t(u"Langues", u"Languages", u"Fiteny");
}

// Lists what cleaning does not cover: visible marks, information inside the pixels, RAW/DNG files
// and encrypted PDFs. The unsupported row of kStatusDetails and visibleWatermarkNotRemoved state
// parts of the same limits, so the three have to agree. The percent sign is harmless because this
// text does not pass through QString::arg.
QString AppStrings::aboutLimitsBody() const
{
    return _t(u"Blanqo ne retire pas un filigrane visible ni une information cachée dans les "
              u"pixels eux-mêmes. Les fichiers RAW/DNG et les PDF chiffrés sont refusés plutôt "
              u"qu'abîmés. Le rapport indique toujours si le nettoyage est vérifié, s'il comporte "
              u"des réserves ou s'il est partiel : il ne promet jamais 100 %.",
              u"Blanqo does not remove a visible watermark or information hidden in the pixels "
              u"themselves. RAW/DNG files and encrypted PDFs are refused rather than damaged. The "
              u"report always says whether cleaning is verified, has caveats or is partial: it "
              u"never promises 100%.",
              u"Tsy esorin'i Blanqo ny marika hita maso (filigrane) na ny fampahalalana miafina "
              u"ao anatin'ny pixel. Lavina fa tsy simbaina ny rakitra RAW/DNG sy ny PDF voahidy. "
              u"Lazain'ny tatitra foana raha voamarina ny fanadiovana, raha misy fetrany na raha "
              u"tsy feno: tsy mampanantena 100% mihitsy izy.");
}

QString AppStrings::aboutLimitsTitle() const
{
    return _t(u"Les limites, en toute franchise",
              u"The limits, honestly",
              u"Ny fetrany, amin'ny fahatsorana");
}

// This is a promise to the user that cleaning happens on the device and uploads nothing. A change
// that sends files elsewhere during cleaning would make it untrue in three languages.
QString AppStrings::aboutPrivacyBody() const
{
    return _t(u"Votre bibliothèque est un simple dossier sur votre appareil. Le nettoyage des "
              u"métadonnées se fait entièrement en local : aucun fichier n'est envoyé à un "
              u"serveur.",
              u"Your library is a plain folder on your device. Metadata cleaning runs entirely "
              u"locally: no file is uploaded to any server.",
              u"Dossier tsotra eo amin'ny fitaovanao ny tahirinao. Atao eo an-toerana tanteraka "
              u"ny fanadiovana metadata: tsy misy rakitra alefa any amin'ny mpizara (serveur).");
}

QString AppStrings::aboutPrivacyTitle() const
{
    return _t(u"Vos données restent chez vous",
              u"Your data stays with you",
              u"Aminao ihany ny angonao");
}

QString AppStrings::aboutProBody() const
{
    return _t(u"Revendeur Faneli ? Connectez-vous pour ouvrir votre espace revendeur directement "
              u"dans Tolvane.",
              u"Faneli reseller? Sign in to open your reseller space right inside Tolvane.",
              u"Mpivarotra Faneli ve ianao? Midira mba hanokatra ny habaka mpivarotra anao ao "
              u"anatin'i Tolvane mihitsy.");
}

QString AppStrings::aboutProTitle() const
{
    return _t(u"Espace professionnel", u"Professional space", u"Habaka matihanina");
}

QString AppStrings::aboutTagline() const
{
    return _t(u"Tous vos contenus prêts à publier, prêts à envoyer, prêts à vendre.",
              u"All your content ready to publish, ready to send, ready to sell.",
              u"Ny votoatinao rehetra vonona havoaka, vonona halefa, vonona amidy.");
}

QString AppStrings::aboutTitle() const
{
    return _t(u"À propos", u"About", u"Momba ny app");
}

// The version number is typed into each literal and is not read from the application or the build.
// A release has to change it in three places, since the Malagasy text uses another word in front
// of the number.
QString AppStrings::aboutVersion() const
{
    return _t(u"Version 1.0.0", u"Version 1.0.0", u"Kinova 1.0.0");
}

QString AppStrings::aboutWhatBody() const
{
    return _t(u"Tolvane est une bibliothèque personnelle pour les créateurs, community managers et "
              u"vendeurs en ligne. Vos notes, images, vidéos et tableaux vivent dans un dossier de "
              u"votre appareil, bien rangés, faciles à retrouver et prêts à partager.",
              u"Tolvane is a personal library for creators, community managers and online sellers. "
              u"Your notes, images, videos and tables live in a folder on your device, neatly "
              u"organised, easy to find and ready to share.",
              u"Tahiry manokana ho an'ny mpamorona, community manager ary mpivarotra an-tserasera "
              u"i Tolvane. Ao anaty dossier iray eo amin'ny fitaovanao ny naotinao, ny sary, ny "
              u"video ary ny tabilao, milamina tsara, mora hita ary vonona hozaraina.");
}

QString AppStrings::aboutWhatTitle() const
{
    return _t(u"Qu'est-ce que Tolvane ?", u"What is Tolvane?", u"Inona i Tolvane?");
}

QString AppStrings::accessPro() const
{
    return _t(u"Accès professionnel", u"Professional access", u"Fidirana pro");
}

QString AppStrings::account() const
{
    return _t(u"Compte", u"Account", u"Kaonty");
}

// The Malagasy text equals that of account(), while French and English differ. Displayed text
// therefore cannot serve as a key to tell two entries apart.
QString AppStrings::accounting() const
{
    return _t(u"Comptabilité", u"Accounting", u"Kaonty");
}

QString AppStrings::add() const
{
    return _t(u"Ajouter", u"Add", u"Ampio");
}

QString AppStrings::addChecklist() const
{
    return _t(u"Liste à cocher", u"Checklist", u"Lisitra hasiana marika");
}

QString AppStrings::addFiles() const
{
    return _t(u"Ajouter des fichiers", u"Add files", u"Ampio rakitra");
}

QString AppStrings::addItem() const
{
    return _t(u"Ajouter un élément", u"Add item", u"Ampio singa");
}

QString AppStrings::addTableColumn() const
{
    return _t(u"Ajouter une colonne", u"Add column", u"Ampio tsanganana");
}

QString AppStrings::addTableRow() const
{
    return _t(u"Ajouter une ligne", u"Add row", u"Ampio andalana");
}

QString AppStrings::addTextBlock() const
{
    return _t(u"Bloc de texte", u"Text block", u"Sakana lahatsoratra");
}

QString AppStrings::addToFavorites() const
{
    return _t(u"Ajouter aux favoris", u"Add to favorites", u"Ampidiro ao amin'ny tiana");
}

QString AppStrings::all() const
{
    return _t(u"Tout", u"All", u"Rehetra");
}

// The bracketed dots are a literal marker repeated unchanged in every language, not a placeholder
// that gets filled in.
QString AppStrings::allColumnsHidden() const
{
    return _t(u"Toutes les colonnes sont masquées ([...])",
              u"All columns are hidden ([...])",
              u"Miafina avokoa ny tsanganana rehetra ([...])");
}

QString AppStrings::allow() const
{
    return _t(u"Autoriser", u"Allow", u"Avelao");
}

QString AppStrings::amount() const
{
    return _t(u"Montant", u"Amount", u"Vola");
}

QString AppStrings::answerHint() const
{
    return _t(u"Votre réponse…", u"Your answer…", u"Ny valinteninao…");
}

QString AppStrings::apiKey() const
{
    return _t(u"Clé API", u"API key", u"Fanalahidy API");
}

// Tells the user two things: the key stays on the device, and messages go from the app straight to
// the provider. keyStoreUnavailable covers the case where the key lasts only until the application
// closes.
QString AppStrings::apiKeyLocal() const
{
    return _t(u"Enregistrée sur cet appareil uniquement. Les messages vont directement au "
              u"fournisseur choisi.",
              u"Stored on this device only. Messages go straight to the chosen provider.",
              u"Voatahiry amin'ity fitaovana ity ihany. Mankany mivantana amin'ny mpamatsy "
              u"nofidina ny hafatra.");
}

QString AppStrings::appearance() const
{
    return _t(u"Apparence", u"Appearance", u"Endrika");
}

QString AppStrings::assistantConnect() const
{
    return _t(u"Connecter une IA", u"Connect an AI", u"Ampifandraiso IA");
}

QString AppStrings::assistantHint() const
{
    return _t(u"Écrivez un message…", u"Write a message…", u"Manorata hafatra…");
}

QString AppStrings::assistantIntro() const
{
    return _t(u"Demandez-moi de chercher, ranger, écrire des notes ou des tableaux, nettoyer des "
              u"photos avec Blanqo, gérer vos tâches et votre comptabilité…",
              u"Ask me to search, organise, write notes or tables, clean photos with Blanqo, "
              u"manage your tasks and accounting…",
              u"Angataho aho hitady, handamina, hanoratra naoty na tabilao, hanadio sary amin'ny "
              u"Blanqo, hitantana ny andraikitrao sy ny kaontinao…");
}

// Explains that an AI service has to be connected with the user's own key and gives examples.
// zelmiNotConfigured is the shorter counterpart, which names the settings to fill in instead.
QString AppStrings::assistantNotConfigured() const
{
    return _t(u"Connectez votre IA préférée (ChatGPT, Claude, Gemini, DeepSeek…) avec votre propre "
              u"clé API pour activer Zelmi.",
              u"Connect your favourite AI (ChatGPT, Claude, Gemini, DeepSeek…) with your own API "
              u"key to enable Zelmi.",
              u"Ampifandraiso amin'ny IA tianao indrindra (ChatGPT, Claude, Gemini, DeepSeek…) "
              u"amin'ny fanalahidy API anao manokana mba hampandehanana an'i Zelmi.");
}

// Just the abbreviation in parentheses changes: French and Malagasy use IA, English uses AI.
QString AppStrings::assistantSettings() const
{
    return _t(u"Zelmi (IA)", u"Zelmi (AI)", u"Zelmi (IA)");
}

// Names the provider, the API key and the model, the same three items in the same order as
// zelmiNotConfigured, so a user sent to the settings finds matching words.
QString AppStrings::assistantSettingsHint() const
{
    return _t(u"Fournisseur, clé API, modèle",
              u"Provider, API key, model",
              u"Mpamatsy, fanalahidy API, modely");
}

QString AppStrings::assistantWorking() const
{
    return _t(u"Travail en cours…", u"Working…", u"Miasa…");
}

QString AppStrings::attach() const
{
    return _t(u"Joindre", u"Attach", u"Ampiaraho");
}

// A bare "Files" label for one kind of attachment; attachments() is the heading-like text for
// attached items of whatever kind.
QString AppStrings::attachFiles() const
{
    return _t(u"Fichiers", u"Files", u"Rakitra");
}

QString AppStrings::attachMedia() const
{
    return _t(u"Joindre des médias", u"Attach media", u"Ampiaraho sary na video");
}

// attachPhoto returns the same words in all three languages from its own literals. Editing one of
// the two leaves the other unchanged.
QString AppStrings::attachPhotosVideos() const
{
    return _t(u"Photos et vidéos", u"Photos and videos", u"Sary sy video");
}

// In Malagasy this is the same word as play(), although French and English use different verbs for
// the two.
QString AppStrings::send() const
{
    return _t(u"Envoyer", u"Send", u"Alefaso");
}

QString AppStrings::toolOk() const
{
    return _t(u"OK", u"OK", u"OK");
}

QString AppStrings::attachmentDeleted() const
{
    return _t(u"Pièce jointe supprimée.", u"Attachment deleted.", u"Voafafa ny rakitra miaraka.");
}

QString AppStrings::attachments() const
{
    return _t(u"Pièces jointes", u"Attachments", u"Rakitra miaraka");
}

// Despite the singular in the method name, the text covers photos and videos, exactly as
// attachPhotosVideos does.
QString AppStrings::attachPhoto() const
{
    return _t(u"Photos et vidéos", u"Photos and videos", u"Sary sy video");
}

QString AppStrings::availableBalance() const
{
    return _t(u"Solde disponible", u"Available balance", u"Vola azo ampiasaina");
}

// Together with blanqoReplaceOriginal and blanqoSkip this forms a set of three outcomes for a
// file: a separate cleaned copy, the original replaced, or nothing done.
QString AppStrings::blanqoKeepCopy() const
{
    return _t(u"Garder une copie", u"Keep a copy", u"Tehirizo kopia");
}

QString AppStrings::blanqoReplaceOriginal() const
{
    return _t(u"Remplacer l'original", u"Replace original", u"Soloy ny tany am-boalohany");
}

QString AppStrings::blanqoSkip() const
{
    return _t(u"Passer", u"Skip", u"Dinganina");
}

QString AppStrings::bold() const
{
    return _t(u"Gras", u"Bold", u"Matevina");
}

QString AppStrings::bulletList() const
{
    return _t(u"Liste à puces", u"Bullet list", u"Lisitra misy teboka");
}

QString AppStrings::cancel() const
{
    return _t(u"Annuler", u"Cancel", u"Foano");
}

// French keeps the borrowed word in parentheses next to its own term; the other two languages use
// a single term.
QString AppStrings::cash() const
{
    return _t(u"Espèces (Cash)", u"Cash", u"Vola an-tanana");
}

QString AppStrings::changeWorkspace() const
{
    return _t(u"Changer de dossier de travail",
              u"Change working folder",
              u"Ovay ny dossier fiasana");
}

QString AppStrings::checklistItemHint() const
{
    return _t(u"Élément", u"Item", u"Singa");
}

QString AppStrings::checklistTitleHint() const
{
    return _t(u"Titre de la liste", u"Checklist title", u"Lohatenin'ny lisitra");
}

QString AppStrings::chooseDestination() const
{
    return _t(u"Choisir le dossier de destination",
              u"Choose destination folder",
              u"Safidio ny dossier alehany");
}

QString AppStrings::chooseThisFolder() const
{
    return _t(u"Choisir ce dossier", u"Choose this folder", u"Safidio ity dossier ity");
}

// changeWorkspace is the variant for a folder that has already been set. Both use the term
// returned by workspaceFolder(), which keeps the notion recognisable across the app.
QString AppStrings::chooseWorkspace() const
{
    return _t(u"Choisir le dossier de travail",
              u"Choose the working folder",
              u"Safidio ny dossier fiasana");
}

QString AppStrings::cleanAll() const
{
    return _t(u"Tout nettoyer", u"Clean all", u"Diovy daholo");
}

// Speaks of the cleaned copy alone, as eraseCleanCopy does, so the user can tell that the original
// is not what was erased.
QString AppStrings::cleanCopyErased() const
{
    return _t(u"Copie nettoyée effacée.", u"Clean copy erased.", u"Voafafa ny kopia voadio.");
}

// Speaks of the list and not of the file, which sets it apart from deleteText() and
// deletePermanently().
QString AppStrings::removeFromList() const
{
    return _t(u"Retirer de la liste", u"Remove from list", u"Esory amin'ny lisitra");
}

// Warns that the replacement cannot be undone. This is a stronger statement than deleteMessage,
// where the item goes to the trash and can come back.
QString AppStrings::replaceOriginalMessage() const
{
    return _t(u"Le fichier d'origine sera remplacé par la copie nettoyée. Cette action est irréversible.",
              u"The original file will be replaced by the cleaned copy. This cannot be undone.",
              u"Hosoloina ny kopia voadio ny rakitra tany am-boalohany. Tsy azo averina izany.");
}

// Opposite of cleanShowValues. A switch between the two has to show the action that comes next,
// since both texts are commands and not states.
QString AppStrings::cleanHideValues() const
{
    return _t(u"Masquer les valeurs", u"Hide values", u"Afeno ny sanda");
}

QString AppStrings::cleanMediaCta() const
{
    return _t(u"Nettoyer pour publier", u"Clean for publishing", u"Diovy alohan'ny hamoahana");
}

// Says that the original held no detected metadata at all. noMetadataFound is narrower and speaks
// of sensitive metadata, so the two are not interchangeable.
QString AppStrings::cleanNothingFound() const
{
    return _t(u"Aucune métadonnée détectée dans le fichier d'origine.",
              u"No metadata detected in the original file.",
              u"Tsy nisy metadata hita tao amin'ny rakitra tany am-boalohany.");
}

// The French heading is worded in the plural to go with the feminine noun "métadonnées". It stands
// opposite cleanRemovedHeading, which lists what is gone.
QString AppStrings::cleanRemainingHeading() const
{
    return _t(u"Encore présentes", u"Still present", u"Mbola misy");
}

// French uses the feminine plural here, agreeing with "métadonnées". toolDeleted has the masculine
// singular, so the one cannot replace the other although both translate a similar idea.
QString AppStrings::cleanRemovedHeading() const
{
    return _t(u"Supprimées", u"Removed", u"Nesorina");
}

QString AppStrings::cleanShowValues() const
{
    return _t(u"Afficher les valeurs", u"Show values", u"Asehoy ny sanda");
}

QString AppStrings::cleanTotalHeading() const
{
    return _t(u"Total", u"Total", u"Fitambarany");
}

QString AppStrings::cleanerSettings() const
{
    return _t(u"Nettoyeur de métadonnées",
              u"Metadata cleaner",
              u"Mpanadio metadata");
}

// The wording is positive: switched on means that the profile stays in the file. cleanKeptHeading
// is the matching heading for things kept because the user asked for it.
QString AppStrings::keepColorProfiles() const
{
    return _t(u"Garder les profils de couleur",
              u"Keep colour profiles",
              u"Tazony ny mombamomba ny loko");
}

// Gives the reason for the option: without its profile, a wide-gamut photo is displayed with
// shifted colours. Removing profiles is therefore a visible change and not just a loss of data.
QString AppStrings::keepColorProfilesHint() const
{
    return _t(u"Pour les photos à large gamut dont les couleurs changent sans leur profil",
              u"For wide-gamut photos whose colours shift without their profile",
              u"Ho an'ny sary manana loko maro izay miova loko raha tsy misy ny mombamombany");
}

QString AppStrings::keepFileDates() const
{
    return _t(u"Garder la date du fichier",
              u"Keep the file's date",
              u"Tazony ny datin'ny rakitra");
}

// Makes clear which date is meant: the modification time of the original is given to the cleaned
// copy. It does not speak of dates stored inside the file.
QString AppStrings::keepFileDatesHint() const
{
    return _t(u"La copie nettoyée reçoit la date de modification de l'original",
              u"The cleaned copy gets the original's modification time",
              u"Mahazo ny datin'ny fanovana ny tany am-boalohany ny kopia voadio");
}

QString AppStrings::cleanedCopyNames() const
{
    return _t(u"Nom des copies nettoyées",
              u"Cleaned copy names",
              u"Anaran'ny kopia voadio");
}

// Only the word in angle brackets is translated; the suffix is the same in each language, so
// "photo" becomes "photo_clean" whichever one is chosen. The brackets are literal characters, so a
// view that interprets markup would take them for a tag; the text needs plain display.
QString AppStrings::copyNameSuffix() const
{
    return _t(u"<nom>_clean",
              u"<name>_clean",
              u"<anarana>_clean");
}

// The alternative to copyNameSuffix, for a cleaned copy whose name does not repeat the original
// one.
QString AppStrings::copyNameRandom() const
{
    return _t(u"Nom aléatoire",
              u"Random name",
              u"Anarana kisendrasendra");
}

// Worded as the file's own statement: it declares itself AI-generated. The text does not claim
// that the app has worked this out, and a translation should keep that distance.
QString AppStrings::declaresAiGenerated() const
{
    return _t(u"Ce fichier se déclare généré par une IA.",
              u"This file declares itself AI-generated.",
              u"Milaza ho noforonin'ny IA ity rakitra ity.");
}

// French uses an invariable masculine singular here, unlike the feminine plural of
// cleanRemovedHeading, because the phrase stands for whatever was kept.
QString AppStrings::cleanKeptHeading() const
{
    return _t(u"Conservé à votre demande",
              u"Kept at your request",
              u"Notazonina araka ny nangatahinao");
}

QString AppStrings::clear() const
{
    return _t(u"Effacer", u"Clear", u"Esory");
}

QString AppStrings::clearFormatting() const
{
    return _t(u"Effacer la mise en forme", u"Clear formatting", u"Esory ny endrika");
}

QString AppStrings::closeAction() const
{
    return _t(u"Fermer", u"Close", u"Akatona");
}

QString AppStrings::columnName() const
{
    return _t(u"Colonne", u"Column", u"Tsanganana");
}

// Covers deleting as well as replacing. confirmDestructiveHint lists the cases in the same spirit:
// trash, permanent deletion and replacing an original.
QString AppStrings::confirmDestructive() const
{
    return _t(u"Demander avant de supprimer ou remplacer",
              u"Ask before deleting or replacing",
              u"Manontania alohan'ny hamafana na hanoloana");
}

QString AppStrings::confirmDestructiveHint() const
{
    return _t(u"Corbeille, suppression définitive, remplacement d'un original…",
              u"Trash, permanent deletion, replacing an original…",
              u"Fako, famafana tanteraka, fanoloana rakitra tany am-boalohany…");
}

QString AppStrings::connectionOk() const
{
    return _t(u"La connexion fonctionne ✓", u"Connection works ✓", u"Mandeha ny fifandraisana ✓");
}

QString AppStrings::contents() const
{
    return _t(u"Contenu", u"Contents", u"Votoatiny");
}

QString AppStrings::copiedToClipboard() const
{
    return _t(u"Copié dans le presse-papiers",
              u"Copied to clipboard",
              u"Voadika ao amin'ny presse-papiers");
}

QString AppStrings::copy() const
{
    return _t(u"Copier", u"Copy", u"Adikao");
}

// Failure counterpart of copiedToClipboard. It gives no cause, so the user learns just that the
// clipboard did not take the content.
QString AppStrings::copyFailed() const
{
    return _t(u"Échec de la copie dans le presse-papiers.",
              u"Failed to copy to clipboard.",
              u"Tsy nahomby ny fandikana ao amin'ny presse-papiers.");
}

// The label announces both the note and its attached media. copyPlainText announces the note
// alone.
QString AppStrings::copyForSocial() const
{
    return _t(u"Copier la note + médias joints",
              u"Copy note + attached media",
              u"Adikao ny naoty + media miaraka");
}

// The method name mentions plain text but the label does not; it merely says that the note is
// copied. copyAsPlainText is the entry whose label promises unformatted text.
QString AppStrings::copyPlainText() const
{
    return _t(u"Copier la note", u"Copy note", u"Adikao ny naoty");
}

QString AppStrings::create() const
{
    return _t(u"Créer", u"Create", u"Forony");
}

// The Malagasy word means money coming in, and the one in debit() means money going out, so the
// pair reads as a direction and not as bookkeeping terms.
QString AppStrings::credit() const
{
    return _t(u"Crédit", u"Credit", u"Miditra");
}

QString AppStrings::customSeparator() const
{
    return _t(u"Séparateur personnalisé", u"Custom separator", u"Mpanasaraka manokana");
}

QString AppStrings::date() const
{
    return _t(u"Date", u"Date", u"Daty");
}

QString AppStrings::debit() const
{
    return _t(u"Débit", u"Debit", u"Mivoaka");
}

// Describes the default separator in words, because a blank line could not be seen if it were
// displayed itself. customSeparator names the alternative.
QString AppStrings::defaultSeparator() const
{
    return _t(u"Ligne vide", u"Blank line", u"Andalana foana");
}

QString AppStrings::defaultView() const
{
    return _t(u"Vue par défaut", u"Default view", u"Fijery mahazatra");
}

// The name carries a suffix because delete is a C++ keyword and cannot name a method.
QString AppStrings::deleteText() const
{
    return _t(u"Supprimer", u"Delete", u"Fafao");
}

// An attachment takes another path than a library item: the text says that it leaves the note and
// is deleted from the attachments folder, with no mention of the trash. deleteMessage must not be
// used in its place.
QString AppStrings::deleteAttachmentMessage() const
{
    return _t(u"Elle sera retirée de la note et supprimée du dossier des pièces jointes.",
              u"It will be removed from the note and deleted from the attachments folder.",
              u"Hesorina amin'ny naoty izy ary hofafana ao amin'ny dossier misy ny rakitra "
              u"miaraka.");
}

QString AppStrings::deleteAttachmentTitle() const
{
    return _t(u"Supprimer cette pièce jointe ?",
              u"Delete this attachment?",
              u"Hofafana ve ity rakitra miaraka ity?");
}

QString AppStrings::deleteBlock() const
{
    return _t(u"Supprimer le bloc", u"Delete block", u"Fafao ny sakana");
}

// Singular form, matching deleteTitle. For several items deleteItemsMessage and deleteItemsTitle
// supply the plural, since the pronoun changes in all three languages.
QString AppStrings::deleteMessage() const
{
    return _t(u"Il sera placé dans la corbeille.",
              u"It will be moved to the trash.",
              u"Hafindra any amin'ny fako izy.");
}

// Plural partner of deleteMessage, worded to follow the question from deleteItemsTitle.
QString AppStrings::deleteItemsMessage() const
{
    return _t(u"Ils seront placés dans la corbeille.",
              u"They will be moved to the trash.",
              u"Hafindra any amin'ny fako izy ireo.");
}

// Names the removal that skips restoring, as opposed to deleteText(), whose confirmation in
// deleteMessage mentions the trash.
QString AppStrings::deletePermanently() const
{
    return _t(u"Supprimer définitivement", u"Delete permanently", u"Fafao tanteraka");
}

QString AppStrings::deleteTaskQuestion() const
{
    return _t(u"Supprimer cette tâche ?",
              u"Delete this task?",
              u"Hofafana ve ity andraikitra ity?");
}

QString AppStrings::deleteTitle() const
{
    return _t(u"Supprimer cet élément ?", u"Delete this item?", u"Hofafana ve ity singa ity?");
}

// Opposite of allow(). toolDenied has the past form for an action that has already been refused.
QString AppStrings::deny() const
{
    return _t(u"Refuser", u"Deny", u"Lavio");
}

QString AppStrings::deselectAction() const
{
    return _t(u"Désélectionner", u"Deselect", u"Esory amin'ny voafidy");
}

QString AppStrings::download() const
{
    return _t(u"Télécharger", u"Download", u"Alaivo");
}

QString AppStrings::downloadAll() const
{
    return _t(u"Tout télécharger", u"Download all", u"Alaivo daholo");
}

// Phrased for the moment when a file is held over the target: the drop has not happened yet and
// letting go starts the import.
QString AppStrings::dropToImport() const
{
    return _t(u"Relâchez pour importer", u"Release to import", u"Avelao eto hampidirina");
}

QString AppStrings::duplicate() const
{
    return _t(u"Dupliquer", u"Duplicate", u"Ataovy kopia");
}

QString AppStrings::edit() const
{
    return _t(u"Modifier", u"Edit", u"Ovay");
}

QString AppStrings::editMode() const
{
    return _t(u"Mode édition", u"Edit mode", u"Fomba fanovana");
}

QString AppStrings::editNoteTitle() const
{
    return _t(u"Modifier la note", u"Edit note", u"Ovay ny naoty");
}

QString AppStrings::editTags() const
{
    return _t(u"Modifier les tags", u"Edit tags", u"Ovay ny tag");
}

QString AppStrings::editTransaction() const
{
    return _t(u"Modifier l'opération", u"Edit transaction", u"Ovay ny fifanakalozana");
}

QString AppStrings::emptyFolderMessage() const
{
    return _t(u"Créez un dossier, une note, ou glissez-déposez des fichiers ici.",
              u"Create a folder, a note, or drag & drop files here.",
              u"Mamorona dossier, naoty, na sintony ka apetraho eto ny rakitra.");
}

QString AppStrings::emptyFolderTitle() const
{
    return _t(u"Dossier vide", u"Empty folder", u"Dossier foana");
}

QString AppStrings::emptyNoteError() const
{
    return _t(u"La note ne peut pas être vide.",
              u"The note cannot be empty.",
              u"Tsy azo atao foana ny naoty.");
}

QString AppStrings::emptyTrash() const
{
    return _t(u"Vider la corbeille", u"Empty trash", u"Avoahy ny fako");
}

// The trash is the place from which items can be restored, so emptying it is where the loss
// becomes final. That is why this text says "permanently" and deleteMessage does not.
QString AppStrings::emptyTrashMessage() const
{
    return _t(u"Tous les éléments seront supprimés définitivement.",
              u"All items will be permanently deleted.",
              u"Hofafana tanteraka ny singa rehetra.");
}

QString AppStrings::emptyTrashTitle() const
{
    return _t(u"Vider la corbeille ?", u"Empty the trash?", u"Hoavoahina ve ny fako?");
}

// english() and french() are translated into the language in use, whereas malagasy() returns the
// same word throughout.
QString AppStrings::english() const
{
    return _t(u"Anglais", u"English", u"Anglisy");
}

QString AppStrings::eraseCleanCopy() const
{
    return _t(u"Effacer la copie nettoyée", u"Erase clean copy", u"Fafao ny kopia voadio");
}

QString AppStrings::expense() const
{
    return _t(u"Dépense", u"Expense", u"Fandaniana");
}

QString AppStrings::favorites() const
{
    return _t(u"Favoris", u"Favorites", u"Tiana");
}

QString AppStrings::favoritesEmpty() const
{
    return _t(u"Aucun favori pour l'instant", u"No favorites yet", u"Mbola tsy misy tiana");
}

QString AppStrings::feeAddBracket() const
{
    return _t(u"Ajouter une tranche", u"Add a bracket", u"Ampio ambaratonga");
}

QString AppStrings::feeAddOperator() const
{
    return _t(u"Ajouter un opérateur", u"Add an operator", u"Ampio operatera");
}

// toolCheapest begins with these same words in each language and adds an operator and a fee. Keep
// the wording aligned when either one changes.
QString AppStrings::feeBest() const
{
    return _t(u"Le moins cher", u"Cheapest", u"Mora indrindra");
}

// The currency unit belongs to the label, so a value shown beside it needs no unit of its own.
// feeBracketFrom and feeBracketTo follow the same pattern.
QString AppStrings::feeBracketFee() const
{
    return _t(u"Frais (Ar)", u"Fee (Ar)", u"Sarany (Ar)");
}

QString AppStrings::feeBracketFrom() const
{
    return _t(u"De (Ar)", u"From (Ar)", u"Manomboka (Ar)");
}

// Quotes the labels of feeBracketFrom and feeBracketTo without their unit, so renaming a field
// means changing this text too. The rule it states allows equal bounds and a fee of zero: from
// 5000 to 5000 with fee 0 is valid, from 5000 to 4000 is not.
QString AppStrings::feeBracketInvalid() const
{
    return _t(u"Vérifiez : « De » doit être ≤ « À », frais ≥ 0.",
              u"Check: \"From\" must be ≤ \"To\", fee ≥ 0.",
              u"Hamarino: « Manomboka » tsy maintsy ≤ « Hatramin'ny », sarany ≥ 0.");
}

// Concerns how several brackets relate to one another, while feeBracketInvalid concerns the values
// inside a single bracket. The text does not say which brackets collide.
QString AppStrings::feeBracketOverlap() const
{
    return _t(u"Certaines tranches se chevauchent.",
              u"Some brackets overlap.",
              u"Misy ambaratonga mifanindry.");
}

// Upper bound of an amount range. English shares the word with feeTo, which names a destination;
// French and Malagasy use different words, so the two methods cannot be merged.
QString AppStrings::feeBracketTo() const
{
    return _t(u"À (Ar)", u"To (Ar)", u"Hatramin'ny (Ar)");
}

// The discount is part of the text and does not come from a calculation, so a different rate has
// to be typed into three literals. The sign is a true minus character, not a hyphen, and French
// sets a space before the percent sign.
QString AppStrings::feeChannelApp() const
{
    return _t(u"App (−50 %)", u"App (−50%)", u"App (−50%)");
}

// The dial code reads the same in every language, so the literal is returned directly and _t is
// not involved.
QString AppStrings::feeChannelUssd() const
{
    return u"USSD #144#"_s;
}

QString AppStrings::feeDeleteOperator() const
{
    return _t(u"Supprimer cet opérateur ?",
              u"Delete this operator?",
              u"Hofafana ve ity operatera ity?");
}

// Names the transfer in one go; feeSplit names the alternative in several operations. The Malagasy
// text expresses this as "one time".
QString AppStrings::feeDirect() const
{
    return _t(u"Direct", u"Direct", u"Indray mandeha");
}

// Lower case, unlike the neighbouring labels, so it reads as a remark added to another text and
// not as a title.
QString AppStrings::feeEstimated() const
{
    return _t(u"estimé", u"estimated", u"tombana");
}

// Full title of a fee grid. feeTabApp is the short form of the same notion, just as feeTabSame and
// feeTabOther shorten feeGridSame and feeGridOther.
QString AppStrings::feeGridApp() const
{
    return _t(u"Transfert via l'app", u"Transfer via app", u"Famindrana amin'ny app");
}

QString AppStrings::feeGridEmpty() const
{
    return _t(u"Aucune tranche pour l'instant", u"No brackets yet", u"Mbola tsy misy ambaratonga");
}

// Leaving this grid empty is meaningful: the text says that the same-operator grid then applies.
// The quoted words come from feeGridSame, so both have to change together.
QString AppStrings::feeGridOptional() const
{
    return _t(u"Facultatif : vide = grille « même opérateur ».",
              u"Optional: empty = \"same operator\" grid.",
              u"Tsy voatery: foana = tabilao « operatera mitovy ».");
}

QString AppStrings::feeGridOther() const
{
    return _t(u"Transfert : autre opérateur",
              u"Transfer: other operator",
              u"Famindrana: operatera hafa");
}

// The grid that feeGridOptional names as the fallback and that feeNeedGrids requires to hold at
// least one bracket.
QString AppStrings::feeGridSame() const
{
    return _t(u"Transfert : même opérateur",
              u"Transfer: same operator",
              u"Famindrana: operatera mitovy");
}

// States which grids are official and since when one of them applies, all as fixed text. When the
// shipped tariffs are updated this note has to be revised by hand in three languages, or it will
// describe older figures.
QString AppStrings::feeGridsNote() const
{
    return _t(u"Grilles officielles MVola et Orange (Orange : en vigueur depuis février 2025). "
              u"Vérifiez avant les grosses opérations.",
              u"Official MVola and Orange grids (Orange: in force since Feb 2025). Confirm before "
              u"large operations.",
              u"Tabilao ofisialin'ny MVola sy Orange (Orange: manan-kery hatramin'ny Febroary "
              u"2025). Hamarino alohan'ny fandefasana vola be.");
}

// Also serves errorText for AppError::Kind::alreadyExists. The wording has to stay neutral,
// because mentioning an operator here would give a wrong message for files and folders.
QString AppStrings::feeNameTaken() const
{
    return _t(u"Ce nom existe déjà.", u"This name already exists.", u"Efa misy io anarana io.");
}

// Two grids are mandatory, withdrawal and same-operator transfer, with at least one bracket in
// each. The others may stay empty, as feeGridOptional explains.
QString AppStrings::feeNeedGrids() const
{
    return _t(u"Le retrait et le transfert vers le même opérateur nécessitent au moins une "
              u"tranche.",
              u"Withdrawal and same-operator transfer need at least one bracket.",
              u"Mila ambaratonga iray farafahakeliny ny fisintomana sy ny famindrana amin'ny "
              u"operatera mitovy.");
}

// Meant for an amount for which the tariffs give no answer. This is different from a fee of zero,
// which feeBracketInvalid accepts as a valid fee.
QString AppStrings::feeNoPlan() const
{
    return _t(u"Montant non couvert par ces tarifs",
              u"Amount not covered by these tariffs",
              u"Tsy tafiditra amin'ireo sarany ireo ny vola");
}

QString AppStrings::feeOperator() const
{
    return _t(u"Opérateur", u"Operator", u"Operatera");
}

QString AppStrings::feeOperatorName() const
{
    return _t(u"Nom de l'opérateur", u"Operator name", u"Anaran'ny operatera");
}

// Covers the whole set of tariffs and asks a question, because the user's own figures are
// replaced. feeRestoreOfficialConfirm is limited to a single operator.
QString AppStrings::feeResetConfirm() const
{
    return _t(u"Remplacer tous vos tarifs par ceux fournis avec l'app ?",
              u"Replace all your tariffs with the ones shipped with the app?",
              u"Hosoloina amin'ireo sarany niaraka tamin'ny app ve ny sarany rehetra anananao?");
}

QString AppStrings::feeResetDefaults() const
{
    return _t(u"Restaurer les tarifs par défaut",
              u"Restore default tariffs",
              u"Avereno ny sarany niaraka tamin'ny app");
}

// Returns one operator to its shipped grid; feeResetDefaults restores all tariffs at once.
QString AppStrings::feeRestoreOfficial() const
{
    return _t(u"Revenir au tarif officiel",
              u"Back to the official tariff",
              u"Miverena amin'ny sarany ofisialy");
}

// The notice limits the loss to the changes made to this operator, which is what separates it from
// feeResetConfirm.
QString AppStrings::feeRestoreOfficialConfirm() const
{
    return _t(u"Vos modifications de cet opérateur seront remplacées par la grille fournie avec "
              u"l'app.",
              u"Your changes to this operator will be replaced by the grid shipped with the app.",
              u"Hosoloina amin'ny tabilao niaraka tamin'ny app ny fanovana nataonao tamin'ity "
              u"operatera ity.");
}

// Malagasy uses the same words here and in feeTariffs, while French and English distinguish fees
// from tariffs.
QString AppStrings::fees() const
{
    return _t(u"Frais mobile money", u"Mobile money fees", u"Sarany mobile money");
}

QString AppStrings::feeSplit() const
{
    return _t(u"Fractionné", u"Split", u"Zaraina");
}

QString AppStrings::feeTabApp() const
{
    return _t(u"App", u"App", u"App");
}

QString AppStrings::feeTabOther() const
{
    return _t(u"Autre", u"Other", u"Hafa");
}

QString AppStrings::feeTabSame() const
{
    return _t(u"Même", u"Same", u"Mitovy");
}

// The English text is the verb "Withdraw", whereas feeWithdraw has the noun "Withdrawal". French
// and Malagasy are identical in both, so the difference shows up in English alone.
QString AppStrings::feeTabWithdraw() const
{
    return _t(u"Retrait", u"Withdraw", u"Fisintomana");
}

QString AppStrings::feeTariffs() const
{
    return _t(u"Tarifs mobile money", u"Mobile money tariffs", u"Sarany mobile money");
}

QString AppStrings::feeTariffsHint() const
{
    return _t(u"Modifier les grilles de frais ou ajouter un opérateur",
              u"Edit fee grids or add an operator",
              u"Ovay ny tabilaon'ny sarany na ampio operatera");
}

// Points to the receiving side of a transfer, not to the end of an amount range; that is
// feeBracketTo.
QString AppStrings::feeTo() const
{
    return _t(u"Vers", u"To", u"Ho any");
}

QString AppStrings::feeTotal() const
{
    return _t(u"Frais", u"Fees", u"Sarany");
}

QString AppStrings::feeTransfer() const
{
    return _t(u"Transfert", u"Transfer", u"Famindrana");
}

// Tells the user that the figures of one operator are estimates taken over from another one. If a
// published grid replaces them, this text no longer applies and the official switch from
// feeVerifiedSwitch does.
QString AppStrings::feeUnverified() const
{
    return _t(u"Airtel : grille non publiée, tarifs estimés (identiques à Orange).",
              u"Airtel: grid not published, tariffs estimated (same as Orange).",
              u"Airtel: tsy navoaka ny tabilao, sarany tombana (mitovy amin'ny Orange).");
}

QString AppStrings::feeVerifiedSwitch() const
{
    return _t(u"Tarif vérifié (officiel)",
              u"Verified (official) tariff",
              u"Sarany voamarina (ofisialy)");
}

QString AppStrings::feeWithdraw() const
{
    return _t(u"Retrait", u"Withdrawal", u"Fisintomana");
}

QString AppStrings::fileDownloaded() const
{
    return _t(u"Fichier nettoyé téléchargé.",
              u"Clean file downloaded.",
              u"Voaray ny rakitra voadio.");
}

// Speaks of one file and gives no reason. filesNotAccepted is the counted form for several files
// that were skipped.
QString AppStrings::fileNotAccepted() const
{
    return _t(u"Ce fichier n'est pas accepté.",
              u"This file is not accepted.",
              u"Tsy ekena ity rakitra ity.");
}

QString AppStrings::fileReplaced() const
{
    return _t(u"Fichier d'origine remplacé.",
              u"Original file replaced.",
              u"Voasolo ny rakitra tany am-boalohany.");
}

// General failure to reach a folder. storageDenied is more precise: permission to the storage was
// refused.
QString AppStrings::folderAccessError() const
{
    return _t(u"Impossible d'accéder à ce dossier.",
              u"Cannot access this folder.",
              u"Tsy azo idirana ity dossier ity.");
}

QString AppStrings::folderNameLabel() const
{
    return _t(u"Nom du dossier", u"Folder name", u"Anaran'ny dossier");
}

QString AppStrings::folders() const
{
    return _t(u"Dossiers", u"Folders", u"Dossier");
}

QString AppStrings::french() const
{
    return _t(u"Français", u"French", u"Frantsay");
}

// Catch-all text. errorText returns it for the error kinds that have no wording of their own and
// for values that match no case.
QString AppStrings::genericError() const
{
    return _t(u"Une erreur est survenue.", u"Something went wrong.", u"Nisy olana nitranga.");
}

QString AppStrings::getApiKey() const
{
    return _t(u"Obtenir une clé", u"Get a key", u"Makà fanalahidy");
}

QString AppStrings::hideApiKey() const
{
    return _t(u"Masquer la clé", u"Hide the key", u"Afeno ny fanalahidy");
}

// Opposite of showHiddenColumns: the columns marked as hidden go out of view again. It does not
// mark further columns as hidden.
QString AppStrings::hideHiddenColumns() const
{
    return _t(u"Masquer les colonnes masquées",
              u"Hide masked columns",
              u"Afeno ny tsanganana miafina");
}

QString AppStrings::home() const
{
    return _t(u"Accueil", u"Home", u"Fandraisana");
}

QString AppStrings::imageViewerCopy() const
{
    return u"Copier"_s;
}

QString AppStrings::images() const
{
    return _t(u"Images", u"Images", u"Sary");
}

QString AppStrings::importAction() const
{
    return _t(u"Importer", u"Import", u"Ampidiro");
}

QString AppStrings::importFiles() const
{
    return _t(u"Importer des fichiers", u"Import files", u"Ampidiro rakitra");
}

// The complaint is about the content and not the syntax: a file can be valid JSON and still lack
// the structure of a table.
QString AppStrings::incompatibleTable() const
{
    return _t(u"Ce fichier JSON n'est pas un tableau compatible.",
              u"This JSON file is not a compatible table.",
              u"Tsy tabilao mifanaraka ity rakitra JSON ity.");
}

// Lower case and without punctuation, so it fits between two other pieces of text such as a name
// and a folder.
QString AppStrings::inFolder() const
{
    return _t(u"dans", u"in", u"ao amin'ny");
}

QString AppStrings::inspectingFile() const
{
    return _t(u"Lecture des métadonnées…", u"Reading metadata…", u"Mamaky ny metadata…");
}

QString AppStrings::invalidAmount() const
{
    return _t(u"Montant invalide", u"Invalid amount", u"Vola tsy mety");
}

QString AppStrings::italic() const
{
    return _t(u"Italique", u"Italic", u"Mitongilana");
}

// Warns that without a system key store the API key lasts until the application closes, so it has
// to be entered again next time. It is the exception to the storage described in apiKeyLocal.
QString AppStrings::keyStoreUnavailable() const
{
    return _t(u"Aucun trousseau sécurisé sur ce système : la clé API n'est gardée que jusqu'à la "
              u"fermeture de l'application.",
              u"No secure key store on this system: the API key is kept only until the "
              u"application closes.",
              u"Tsy misy fitehirizana fanalahidy azo antoka amin'ity rafitra ity: ny fanalahidy API "
              u"dia tehirizina mandra-pikatonan'ny fampiharana ihany.");
}

QString AppStrings::itemNotFound() const
{
    return _t(u"Élément introuvable", u"Item not found", u"Tsy hita ilay singa");
}

QString AppStrings::language() const
{
    return _t(u"Langue", u"Language", u"Fiteny");
}

QString AppStrings::library() const
{
    return _t(u"Bibliothèque", u"Library", u"Tahiry");
}

QString AppStrings::llmBaseUrl() const
{
    return _t(u"URL du service", u"Service URL", u"URL an'ny serivisy");
}

// An empty field is a valid choice here and selects the default address, so it should not be
// reported as a missing value.
QString AppStrings::llmBaseUrlHint() const
{
    return _t(u"Laisser vide pour l'URL par défaut",
              u"Leave empty for the default URL",
              u"Avelao ho foana raha URL mahazatra");
}

// The service answered but the model's reply had no content. llmUnexpectedReply stands for a reply
// that has something in it but not what was expected.
QString AppStrings::llmEmptyReply() const
{
    return _t(u"Réponse vide du modèle.",
              u"Empty reply from the model.",
              u"Valiny foana avy amin'ny modely.");
}

// Advice and not a description of the fault: it sends the user to the key. llmHintNotFound points
// to the model name and the service URL, and llmHintRateLimit asks for patience.
QString AppStrings::llmHintAuth() const
{
    return _t(u"Vérifiez la clé API dans les réglages de Zelmi.",
              u"Check the API key in Zelmi’s settings.",
              u"Hamarino ny fanalahidy API ao amin'ny parametran'i Zelmi.");
}

QString AppStrings::llmHintNotFound() const
{
    return _t(u"Vérifiez le nom du modèle et l'URL du service.",
              u"Check the model name and the service URL.",
              u"Hamarino ny anaran'ny modely sy ny URL an'ny serivisy.");
}

// The remedy is waiting, not changing a setting, which is why this hint does not mention the
// settings.
QString AppStrings::llmHintRateLimit() const
{
    return _t(u"Quota ou limite de requêtes atteint : réessayez plus tard.",
              u"Quota or rate limit reached: try again later.",
              u"Tratra ny fetran'ny fangatahana: andramo indray any aoriana.");
}

QString AppStrings::llmModel() const
{
    return _t(u"Modèle", u"Model", u"Modely");
}

QString AppStrings::llmProvider() const
{
    return _t(u"Fournisseur", u"Provider", u"Mpamatsy");
}

QString AppStrings::llmServiceError() const
{
    return _t(u"Erreur du service.", u"Service error.", u"Hadisoana avy amin'ny serivisy.");
}

// Worded for a service that had been responding and then fell silent. llmTimeout is worded for one
// that is not responding, so the two keep different stages of a request apart.
QString AppStrings::llmStalled() const
{
    return _t(u"Le service a cessé de répondre (délai dépassé).",
              u"The service stopped responding (timed out).",
              u"Tsy namaly intsony ny serivisy (lany ny fotoana).");
}

// Uses the present tense, "is not responding", in contrast to the "stopped responding" of
// llmStalled.
QString AppStrings::llmTimeout() const
{
    return _t(u"Le service ne répond pas (délai dépassé).",
              u"The service is not responding (timed out).",
              u"Tsy mamaly ny serivisy (lany ny fotoana).");
}

QString AppStrings::llmUnexpectedReply() const
{
    return _t(u"Réponse inattendue du service.",
              u"Unexpected reply from the service.",
              u"Valiny tsy nampoizina avy amin'ny serivisy.");
}

QString AppStrings::loadModels() const
{
    return _t(u"Charger les modèles", u"Load models", u"Alaivo ny modely");
}

QString AppStrings::locationDesktop() const
{
    return _t(u"Bureau", u"Desktop", u"Birao");
}

QString AppStrings::locationDocuments() const
{
    return _t(u"Documents", u"Documents", u"Antontan-taratasy");
}

QString AppStrings::locationDownloads() const
{
    return _t(u"Téléchargements", u"Downloads", u"Nalaina");
}

// Stands for the user's personal folder. It must not be confused with home(), which is the label
// of a screen and has different French and Malagasy text.
QString AppStrings::locationHome() const
{
    return _t(u"Dossier personnel", u"Home", u"Dossier manokana");
}

// Quotes the label returned by edit() in each language. If that label changes, this instruction
// would otherwise point to a button that no longer exists under that name.
QString AppStrings::longPressToToggleColumns() const
{
    return _t(u"Appui long sur Modifier pour afficher / masquer",
              u"Long press on Edit to show / hide",
              u"Tsindrio ela ny Ovay mba haseho / hanafina");
}

// The name of the language is the same word in all three versions, so there is nothing for _t to
// choose.
QString AppStrings::malagasy() const
{
    return u"Malagasy"_s;
}

QString AppStrings::mediaFilter() const
{
    return _t(u"Médias", u"Media", u"Sary sy video");
}

QString AppStrings::menu() const
{
    return _t(u"Menu", u"Menu", u"Menio");
}

QString AppStrings::more() const
{
    return _t(u"Plus", u"More", u"Hafa koa");
}

QString AppStrings::move() const
{
    return _t(u"Déplacer", u"Move", u"Afindrao");
}

QString AppStrings::multipleSelection() const
{
    return _t(u"Sélection multiple", u"Multiple selection", u"Safidy maromaro");
}

QString AppStrings::noMediaHere() const
{
    return _t(u"Aucune image ni vidéo dans ce dossier",
              u"No images or videos in this folder",
              u"Tsy misy sary na video ato amin'ity dossier ity");
}

QString AppStrings::nameLabel() const
{
    return _t(u"Nom", u"Name", u"Anarana");
}

// The word in parentheses is the label from home() and tells the user where the folder is chosen.
// Renaming that screen means changing this text.
QString AppStrings::needWorkspace() const
{
    return _t(u"Choisissez d'abord un dossier de travail (Accueil).",
              u"Choose a workspace folder first (Home).",
              u"Misafidiana laharana ho an'ny asa aloha (Fandraisana).");
}

QString AppStrings::newConversation() const
{
    return _t(u"Nouvelle conversation", u"New conversation", u"Resaka vaovao");
}

QString AppStrings::newFolder() const
{
    return _t(u"Nouveau dossier", u"New folder", u"Dossier vaovao");
}

// Shares its text with newFolder() through a call, so a correction there reaches both places. Give
// it literals of its own only if the title has to differ from the button.
QString AppStrings::newFolderTitle() const
{
    return newFolder();
}

QString AppStrings::newNote() const
{
    return _t(u"Nouvelle note", u"New note", u"Naoty vaovao");
}

// Follows newNote() in the same way as newFolderTitle follows newFolder().
QString AppStrings::newNoteTitle() const
{
    return newNote();
}

QString AppStrings::newTask() const
{
    return _t(u"Nouvelle tâche", u"New task", u"Andraikitra vaovao");
}

QString AppStrings::newTransaction() const
{
    return _t(u"Nouvelle opération", u"New transaction", u"Fifanakalozana vaovao");
}

QString AppStrings::next() const
{
    return _t(u"Suivant", u"Next", u"Manaraka");
}

QString AppStrings::noContents() const
{
    return _t(u"Pas encore de contenu", u"No content yet", u"Mbola tsy misy votoatiny");
}

QString AppStrings::noMedia() const
{
    return _t(u"Aucun média", u"No media", u"Tsy misy media");
}

// Limits itself to sensitive metadata, so it stays true for a file that still has harmless
// technical fields.
QString AppStrings::noMetadataFound() const
{
    return _t(u"Aucune métadonnée sensible détectée.",
              u"No sensitive metadata detected.",
              u"Tsy nisy metadata saro-pady hita.");
}

QString AppStrings::noResults() const
{
    return _t(u"Aucun résultat", u"No results", u"Tsy nisy valiny hita");
}

QString AppStrings::normalMode() const
{
    return _t(u"Mode normal", u"Normal mode", u"Fomba mahazatra");
}

QString AppStrings::noTasks() const
{
    return _t(u"Aucune tâche pour l'instant", u"No tasks yet", u"Mbola tsy misy andraikitra");
}

// Not simply the singular of notes(): the Malagasy text here means a remark, while notes() uses
// the word for the documents the user writes.
QString AppStrings::note() const
{
    return _t(u"Note", u"Note", u"Fanamarihana");
}

QString AppStrings::noteContent() const
{
    return _t(u"Contenu (Markdown)", u"Content (Markdown)", u"Votoatiny (Markdown)");
}

QString AppStrings::notes() const
{
    return _t(u"Notes", u"Notes", u"Naoty");
}

QString AppStrings::noteSaved() const
{
    return _t(u"Note enregistrée.", u"Note saved.", u"Voatahiry ny naoty.");
}

// The general setting. noteSeparatorInherited and noteSeparatorOverride describe what a single
// note does with it: follow the global separator or use one of its own.
QString AppStrings::noteSeparator() const
{
    return _t(u"Séparateur de notes", u"Note separator", u"Mpanasaraka naoty");
}

// Describes a note without a separator of its own, which therefore follows the global one.
QString AppStrings::noteSeparatorInherited() const
{
    return _t(u"Utilise le séparateur global",
              u"Uses the global separator",
              u"Mampiasa ny mpanasaraka ankapobeny");
}

QString AppStrings::noteSeparatorOverride() const
{
    return _t(u"Séparateur de cette note", u"This note separator", u"Mpanasaraka an'ity naoty ity");
}

QString AppStrings::noteTitle() const
{
    return _t(u"Titre", u"Title", u"Lohateny");
}

// Tells the user that the title also serves as the name of the .md file, which explains why
// characters that a file name cannot hold are a problem in a title.
QString AppStrings::noteTitleHint() const
{
    return _t(u"Titre de la note (nom du fichier .md)",
              u"Note title (.md file name)",
              u"Lohatenin'ny naoty (anaran'ny rakitra .md)");
}

QString AppStrings::noTransactions() const
{
    return _t(u"Aucune opération pour l'instant",
              u"No transactions yet",
              u"Mbola tsy misy fifanakalozana");
}

QString AppStrings::numberedList() const
{
    return _t(u"Liste numérotée", u"Numbered list", u"Lisitra misy laharana");
}

// Names the action and not the current state, like unmute(); the label to show is the one that
// changes the present sound setting.
QString AppStrings::mute() const
{
    return _t(u"Couper le son", u"Mute", u"Atsaharo ny feo");
}

QString AppStrings::pause() const
{
    return _t(u"Pause", u"Pause", u"Ajanony kely");
}

QString AppStrings::play() const
{
    return _t(u"Lire", u"Play", u"Alefaso");
}

QString AppStrings::unmute() const
{
    return _t(u"Activer le son", u"Unmute", u"Avereno ny feo");
}

QString AppStrings::open() const
{
    return _t(u"Ouvrir", u"Open", u"Sokafy");
}

QString AppStrings::options() const
{
    return _t(u"Options", u"Options", u"Safidy");
}

QString AppStrings::parentFolder() const
{
    return _t(u"Dossier parent", u"Parent folder", u"Dossier ambony");
}

QString AppStrings::pathCopied() const
{
    return _t(u"Chemin copié", u"Path copied", u"Voadika ny lalana");
}

QString AppStrings::poweredBy() const
{
    return _t(u"Propulsé par Vesket", u"Powered by Vesket", u"Entanin'i Vesket");
}

QString AppStrings::preview() const
{
    return _t(u"Aperçu", u"Preview", u"Topy maso");
}

QString AppStrings::previous() const
{
    return _t(u"Précédent", u"Previous", u"Teo aloha");
}

QString AppStrings::purchase() const
{
    return _t(u"Achat", u"Purchase", u"Fividianana");
}

QString AppStrings::refresh() const
{
    return _t(u"Actualiser", u"Refresh", u"Havaozy");
}

QString AppStrings::removeFromFavorites() const
{
    return _t(u"Retirer des favoris", u"Remove from favorites", u"Esory amin'ny tiana");
}

QString AppStrings::rename() const
{
    return _t(u"Renommer", u"Rename", u"Ovay anarana");
}

QString AppStrings::replace() const
{
    return _t(u"Remplacer", u"Replace", u"Soloy");
}

QString AppStrings::resellerOpenInBrowser() const
{
    return _t(u"Ouvrir dans le navigateur", u"Open in browser", u"Sokafy ao amin'ny navigateur");
}

QString AppStrings::resellerSignOut() const
{
    return _t(u"Se déconnecter", u"Sign out", u"Hivoaka");
}

QString AppStrings::resellerSignOutBody() const
{
    return _t(u"Votre session sera fermée sur cet appareil et vous reviendrez à clipboard.",
              u"Your session will be closed on this device and you will return to clipboard.",
              u"Hikatona amin'ity fitaovana ity ny fidiranao ary hiverina amin'ny clipboard "
              u"ianao.");
}

// Asks the question in the title, while the accompanying body explains the consequence. The two
// are written to be shown together.
QString AppStrings::resellerSignOutTitle() const
{
    return _t(u"Quitter l'espace revendeur ?",
              u"Leave the reseller space?",
              u"Hiala amin'ny habaka mpivarotra ve?");
}

// Explains a difference between platforms: Android and iOS show the space inside the app, other
// devices open it in the browser. If another platform gains the built-in view, this text has to
// follow.
QString AppStrings::resellerUnsupportedBody() const
{
    return _t(u"L'espace professionnel s'affiche dans l'app sur Android et iOS. Sur cet appareil, "
              u"il s'ouvre dans votre navigateur.",
              u"The professional space is shown inside the app on Android and iOS. On this device "
              u"it opens in your browser.",
              u"Aseho ao anatin'ny app ny habaka matihanina amin'ny Android sy iOS. Amin'ity "
              u"fitaovana ity dia misokatra ao amin'ny navigateur-nao izy.");
}

QString AppStrings::restore() const
{
    return _t(u"Restaurer", u"Restore", u"Avereno");
}

QString AppStrings::sale() const
{
    return _t(u"Vente", u"Sale", u"Fivarotana");
}

QString AppStrings::save() const
{
    return _t(u"Enregistrer", u"Save", u"Tehirizo");
}

QString AppStrings::search() const
{
    return _t(u"Recherche", u"Search", u"Karoka");
}

QString AppStrings::searchHint() const
{
    return _t(u"Rechercher dans la bibliothèque…",
              u"Search the library…",
              u"Hikaroka ao amin'ny tahiry…");
}

QString AppStrings::searchMetadata() const
{
    return _t(u"Chercher une balise (GPS, Date…)",
              u"Search a tag (GPS, Date…)",
              u"Hikaroka marika (GPS, Daty…)");
}

// Names the two things that a search looks at, the name and the tags. A search extended to note
// contents would need a new wording here.
QString AppStrings::searchPrompt() const
{
    return _t(u"Tapez pour chercher par nom ou par tag.",
              u"Type to search by name or tag.",
              u"Manorata mba hikaroka araka ny anarana na ny tag.");
}

QString AppStrings::selectAction() const
{
    return _t(u"Sélectionner", u"Select", u"Fidio");
}

QString AppStrings::selectAll() const
{
    return _t(u"Tout sélectionner", u"Select all", u"Safidio rehetra");
}

QString AppStrings::selectMediaTitle() const
{
    return _t(u"Sélectionner des médias", u"Select media", u"Misafidiana media");
}

QString AppStrings::sent() const
{
    return _t(u"Envoyé", u"Sent", u"Lasa");
}

QString AppStrings::settings() const
{
    return _t(u"Réglages", u"Settings", u"Parametra");
}

QString AppStrings::share() const
{
    return _t(u"Partager", u"Share", u"Zarao");
}

// A cancelled share is the user's own choice and is stated neutrally; shareFailed is for a share
// that could not be opened and asks for another try.
QString AppStrings::shareCancelled() const
{
    return _t(u"Partage annulé.", u"Sharing cancelled.", u"Nofoanana ny fizarana.");
}

QString AppStrings::shareCopyAll() const
{
    return _t(u"Copier le texte et les fichiers",
              u"Copy the text and files",
              u"Adikao ny lahatsoratra sy ny rakitra");
}

QString AppStrings::shareFailed() const
{
    return _t(u"Impossible d'ouvrir le partage. Réessayez.",
              u"Could not open sharing. Try again.",
              u"Tsy nisokatra ny fizarana. Andramo indray.");
}

// Gives the reason for treating images and videos apart when there is also a text: some receiving
// apps do not handle the mixture well. shareOnlyImages and shareOnlyVideos name the reduced
// choices.
QString AppStrings::shareMixedExplanation() const
{
    return _t(u"Certaines apps ne gèrent pas bien le partage d'images et de vidéos avec un texte.",
              u"Some apps do not properly support sharing images and videos together with a text.",
              u"Misy app sasany tsy mahazaka tsara ny fizarana sary sy video miaraka amin'ny "
              u"lahatsoratra.");
}

// Confirms a choice made earlier, so it fits just where the user has actually chosen separate
// sharing.
QString AppStrings::shareMixedSeparately() const
{
    return _t(u"Les images et les vidéos seront partagées séparément, comme vous l'avez choisi.",
              u"Images and videos will be shared separately, as you chose.",
              u"Hozaraina misaraka ny sary sy ny video, araka ny safidinao.");
}

// Nothing has been put in yet: neither text nor media. shareNoValidFiles is the other case, where
// there were files but none of them can be shared.
QString AppStrings::shareNothingToShare() const
{
    return _t(u"Ajoutez du texte ou au moins un média avant de partager.",
              u"Add some text or at least one media before sharing.",
              u"Manampia lahatsoratra na media iray farafahakeliny alohan'ny hizarana.");
}

QString AppStrings::shareNoValidFiles() const
{
    return _t(u"Aucun fichier valide à partager.",
              u"No valid file was found to share.",
              u"Tsy nisy rakitra mety hozaraina hita.");
}

QString AppStrings::shareOnlyImages() const
{
    return _t(u"Partager seulement les images avec le texte",
              u"Share only the images with the text",
              u"Zarao ny sary ihany miaraka amin'ny lahatsoratra");
}

QString AppStrings::shareOnlyVideos() const
{
    return _t(u"Partager seulement les vidéos avec le texte",
              u"Share only the videos with the text",
              u"Zarao ny video ihany miaraka amin'ny lahatsoratra");
}

QString AppStrings::shareOpenFolder() const
{
    return _t(u"Ouvrir le dossier", u"Open the folder", u"Sokafy ny lahatahiry");
}

QString AppStrings::shareOpenWithDefault() const
{
    return _t(u"Ouvrir avec l'app par défaut",
              u"Open with the default app",
              u"Sokafy amin'ny app mahazatra");
}

// Part of the media is missing but the share goes on with the rest, so this is a notice and not an
// error.
QString AppStrings::shareSomeMediaSkipped() const
{
    return _t(u"Certains médias ne sont plus disponibles et ont été ignorés.",
              u"Some media are no longer available and were skipped.",
              u"Misy media tsy hita intsony ka navela.");
}

QString AppStrings::showApiKey() const
{
    return _t(u"Afficher la clé", u"Show the key", u"Asehoy ny fanalahidy");
}

QString AppStrings::showHiddenColumns() const
{
    return _t(u"Afficher les colonnes masquées",
              u"Show hidden columns",
              u"Asehoy ny tsanganana miafina");
}

QString AppStrings::sortBy() const
{
    return _t(u"Trier par", u"Sort by", u"Alamino araka");
}

// The arrow shows the direction of the order, and sortNameDesc turns the letters round. The arrow
// is a character in the literal and needs a font that has it.
QString AppStrings::sortNameAsc() const
{
    return _t(u"Nom (A→Z)", u"Name (A→Z)", u"Anarana (A→Z)");
}

QString AppStrings::sortNameDesc() const
{
    return _t(u"Nom (Z→A)", u"Name (Z→A)", u"Anarana (Z→A)");
}

QString AppStrings::sortNewest() const
{
    return _t(u"Plus récents", u"Newest", u"Vaovao indrindra");
}

QString AppStrings::sortOldest() const
{
    return _t(u"Plus anciens", u"Oldest", u"Tranainy indrindra");
}

QString AppStrings::sortSizeAsc() const
{
    return _t(u"Taille croissante", u"Size ascending", u"Habe miakatra");
}

QString AppStrings::sortSizeDesc() const
{
    return _t(u"Taille décroissante", u"Size descending", u"Habe midina");
}

QString AppStrings::stop() const
{
    return _t(u"Arrêter", u"Stop", u"Atsaharo");
}

QString AppStrings::storageDenied() const
{
    return _t(u"Accès au stockage refusé : ce dossier ne peut pas être utilisé.",
              u"Storage access denied: this folder cannot be used.",
              u"Nolavina ny fidirana amin'ny fitehirizana: tsy azo ampiasaina ity dossier ity.");
}

QString AppStrings::strikethrough() const
{
    return _t(u"Barré", u"Strikethrough", u"Voasoritra");
}

QString AppStrings::tables() const
{
    return _t(u"Tableaux", u"Tables", u"Tabilao");
}

// The word is used unchanged in French, English and Malagasy, so the call to _t is skipped.
QString AppStrings::tags() const
{
    return u"Tags"_s;
}

// Announces the comma as the delimiter, which means that a comma cannot be part of a tag typed
// this way.
QString AppStrings::tagsHint() const
{
    return _t(u"Tags séparés par des virgules",
              u"Comma-separated tags",
              u"Tag misaraka amin'ny faingo");
}

QString AppStrings::tasks() const
{
    return _t(u"Tâches", u"Tasks", u"Andraikitra");
}

QString AppStrings::testConnection() const
{
    return _t(u"Tester la connexion", u"Test connection", u"Andramo ny fifandraisana");
}

QString AppStrings::textHint() const
{
    return _t(u"Écrivez ici…", u"Write here…", u"Manorata eto…");
}

QString AppStrings::theme() const
{
    return _t(u"Thème", u"Theme", u"Lohahevitra");
}

QString AppStrings::themeDark() const
{
    return _t(u"Sombre", u"Dark", u"Maizina");
}

QString AppStrings::themeLight() const
{
    return _t(u"Clair", u"Light", u"Mazava");
}

// Third choice beside themeLight and themeDark; it leaves the decision to the system instead of
// fixing one of the two.
QString AppStrings::themeSystem() const
{
    return _t(u"Système", u"System", u"Rafitra");
}

QString AppStrings::thinking() const
{
    return _t(u"Réflexion", u"Thinking", u"Mieritreritra");
}

QString AppStrings::today() const
{
    return _t(u"Aujourd'hui", u"Today", u"Androany");
}

QString AppStrings::toolCopy() const
{
    return _t(u"Copie", u"Copy", u"Kopia");
}

// toolCreated, toolDeleted, toolOpened, toolRenamed and toolSaved are short past forms for a
// finished action. In French they are masculine singular, so they read as a status and do not
// agree with a feminine or plural noun beside them.
QString AppStrings::toolCreated() const
{
    return _t(u"Créé", u"Created", u"Voaforona");
}

QString AppStrings::toolDeleted() const
{
    return _t(u"Supprimé", u"Deleted", u"Voafafa");
}

// Reports a refusal that has already happened, as the result of deny().
QString AppStrings::toolDenied() const
{
    return _t(u"Refusé", u"Denied", u"Nolavina");
}

QString AppStrings::toolOpened() const
{
    return _t(u"Ouvert", u"Opened", u"Nosokafana");
}

QString AppStrings::toolRenamed() const
{
    return _t(u"Renommé", u"Renamed", u"Novana anarana");
}

QString AppStrings::toolSaved() const
{
    return _t(u"Enregistré", u"Saved", u"Voatahiry");
}

// The limit of 20 is typed into the text and not taken from a constant. Wherever the limit itself
// is set, a new value has to be repeated in these three literals. The surplus files are ignored
// while the first ones are kept.
QString AppStrings::tooManyFiles() const
{
    return _t(u"20 fichiers maximum à la fois : les autres ont été ignorés.",
              u"Maximum 20 files at a time: the rest were ignored.",
              u"Rakitra 20 farafahabetsany indray mandeha: tsy noraharahina ny ambiny.");
}

QString AppStrings::trash() const
{
    return _t(u"Corbeille", u"Trash", u"Fako");
}

QString AppStrings::trashEmpty() const
{
    return _t(u"La corbeille est vide", u"The trash is empty", u"Foana ny fako");
}

QString AppStrings::type() const
{
    return _t(u"Type", u"Type", u"Karazana");
}

QString AppStrings::untitledTask() const
{
    return _t(u"Tâche sans titre", u"Untitled task", u"Andraikitra tsy misy lohateny");
}

QString AppStrings::uploadMedia() const
{
    return _t(u"Choisir une image ou une vidéo",
              u"Choose an image or video",
              u"Misafidiana sary na video");
}

QString AppStrings::useAppFolder() const
{
    return _t(u"Dossier de l'app", u"App folder", u"Dossier an'ny app");
}

QString AppStrings::videos() const
{
    return _t(u"Vidéos", u"Videos", u"Video");
}

QString AppStrings::viewGrid() const
{
    return _t(u"Grille", u"Grid", u"Takelaka");
}

QString AppStrings::viewList() const
{
    return _t(u"Liste", u"List", u"Lisitra");
}

// Short form of the first limit in aboutLimitsBody: marks that can be seen in the picture stay,
// because cleaning deals with metadata.
QString AppStrings::visibleWatermarkNotRemoved() const
{
    return _t(u"Ne retire pas les filigranes visibles dans l'image.",
              u"Does not remove visible watermarks in the image.",
              u"Tsy esoriny ny marika hita maso ao amin'ny sary.");
}

QString AppStrings::workspaceFolder() const
{
    return _t(u"Dossier de travail", u"Working folder", u"Dossier fiasana");
}

QString AppStrings::workspaceIntro() const
{
    return _t(u"Tolvane travaille directement dans un dossier de votre disque. Choisissez-en un "
              u"pour commencer.",
              u"Tolvane works directly inside a folder on your disk. Choose one to get started.",
              u"Miasa mivantana ao anaty dossier iray ao amin'ny kapilanao i Tolvane. Misafidiana "
              u"iray hanombohana.");
}

QString AppStrings::yesterday() const
{
    return _t(u"Hier", u"Yesterday", u"Omaly");
}

// Tells the user that the model no longer sees the beginning of a long conversation. The text
// speaks of what is sent, not of what is displayed or stored.
QString AppStrings::zelmiContextTrimmed() const
{
    return _t(u"Conversation longue : les échanges les plus anciens ne sont plus envoyés au "
              u"modèle.",
              u"Long conversation: the oldest exchanges are no longer sent to the model.",
              u"Resaka lava: tsy alefa any amin'ny modely intsony ireo fifanakalozan-kevitra "
              u"taloha indrindra.");
}

// Lists the three settings in the same order as assistantSettingsHint, so the user can go through
// them one after the other.
QString AppStrings::zelmiNotConfigured() const
{
    return _t(u"Connectez d'abord un modèle d'IA dans les réglages de Zelmi (fournisseur, clé API, "
              u"modèle).",
              u"First connect an AI model in Zelmi’s settings (provider, API key, model).",
              u"Ampifandraiso modely IA aloha ao amin'ny parametran'i Zelmi (mpamatsy, fanalahidy "
              u"API, modely).");
}

// The refusal comes from the model and not from the app or the connection, so the advice is to
// reword the request or change the model instead of checking settings.
QString AppStrings::zelmiRefused() const
{
    return _t(u"Le modèle a refusé cette demande. Reformulez-la ou essayez un autre modèle.",
              u"The model declined this request. Rephrase it or try another model.",
              u"Nolavin'ny modely ity fangatahana ity. Avereno soratana amin'ny fomba hafa na "
              u"andramo modely hafa.");
}

QString AppStrings::zelmiStopped() const
{
    return _t(u"Arrêté.", u"Stopped.", u"Najanona.");
}

// Quotes the word that the user should send to go on, and that word is translated too:
// "continuer", "continue" or "tohizo". It is a message to the model and not a command checked
// here.
QString AppStrings::zelmiTooManySteps() const
{
    return _t(u"Arrêté : trop d'étapes pour une seule demande. Envoyez « continuer » pour "
              u"poursuivre.",
              u"Stopped: too many steps for one request. Send “continue” to go on.",
              u"Najanona: be loatra ny dingana ho an'ny fangatahana iray. Alefaso « tohizo » raha "
              u"hanohy.");
}

// Does not use _t, because a whole list is returned and not one string. The four suggestions stand
// in the same order in every language: library, notes about prices, photo metadata, accounting. A
// new one belongs at the same position in all three lists.
QStringList AppStrings::assistantSuggestions() const
{
    if (_isMg) {
        return {u"Inona no ao amin'ny tahiriko?"_s, u"Tadiavo ny naotiko momba ny vidiny"_s,
                u"Diovy ny metadata amin'ireo sary farany nalaiko"_s,
                u"Ny tatitra ara-kaonty amin'ity volana ity"_s};
    }
    if (_isEn) {
        return {u"What is in my library?"_s, u"Find my notes about prices"_s,
                u"Clean the metadata of my latest photos"_s, u"This month’s accounting summary"_s};
    }
    // Reached when neither flag is set, which makes French the default here just as in _t.
    return {u"Qu'y a-t-il dans ma bibliothèque ?"_s, u"Trouve mes notes sur les prix"_s,
            u"Nettoie les métadonnées de mes dernières photos"_s, u"Le bilan comptable de ce mois"_s};
}

// Numbers go through QString::arg(int), which never groups digits.

QString AppStrings::nSelected(int n) const
{
    // The template is chosen first and the number is put in afterwards, so each translation can
    // place %1 where its grammar wants it. With n = 3 the English text is "3 selected". A
    // translation without %1 would lose the number, and Qt would print a warning.
    return _t(u"%1 sélectionné(s)", u"%1 selected", u"%1 voafidy").arg(n);
}

// Joins prefix and text with + instead of a marker, so percent signs in the text stay as they are.
// The prefix brings its own trailing space; with "5 %" the English result is "e.g. 5 %".
QString AppStrings::example(const QString &text) const
{
    return _t(u"Ex : ", u"e.g. ", u"Ohatra: ") + text;
}

// The noun is a fixed plural in French and English, so the text suits two or more operations.
// Malagasy puts the number after the noun, which a simple prefix could not express.
QString AppStrings::feeOps(int n) const
{
    return _t(u"%1 opérations", u"%1 operations", u"fampiasana %1").arg(n);
}

// The amount arrives as finished text and is appended unchanged, so its grouping and its currency
// unit are up to the caller.
QString AppStrings::feeSaves(const QString &text) const
{
    return _t(u"Vous économisez : ", u"You save: ", u"Tsitsinao: ") + text;
}

// Spells out the reserved names because the rejected one may have looked harmless, such as
// "con.txt": the rule applies with or without an extension. The list is fixed text, and errorText
// returns it for reservedName.
QString AppStrings::nameReserved() const
{
    return _t(u"Ce nom est réservé par Windows (CON, PRN, AUX, NUL, COM1 à COM9, LPT1 à LPT9, avec ou sans extension). Choisissez-en un autre.",
              u"Windows reserves this name (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with or without an extension). Choose another one.",
              u"Natokan'i Windows io anarana io (CON, PRN, AUX, NUL, COM1 ka hatramin'ny COM9, LPT1 ka hatramin'ny LPT9, misy na tsy misy fanitarana). Misafidiana hafa.");
}

QString AppStrings::nameTrailingDotOrSpace() const
{
    return _t(u"Un nom ne peut pas se terminer par un point ou une espace.",
              u"A name cannot end with a dot or a space.",
              u"Tsy azo faranana teboka na elanelana ny anarana.");
}

QString AppStrings::nameForbiddenCharacter() const
{
    return _t(u"Un nom ne peut contenir aucun de ces caractères : < > : \" / \\ | ? *",
              u"A name cannot contain any of these characters: < > : \" / \\ | ? *",
              u"Tsy azo misy ireto marika ireto ny anarana: < > : \" / \\ | ? *");
}

// Control characters cannot be displayed, so the text names examples such as a tab or a line break
// instead of listing them as nameForbiddenCharacter does.
QString AppStrings::nameControlCharacter() const
{
    return _t(u"Un nom ne peut pas contenir de caractère de contrôle (tabulation, retour à la ligne…).",
              u"A name cannot contain a control character (tab, line break…).",
              u"Tsy azo misy marika fanaraha-maso (tabulation, fiverenana an-dalana…) ny anarana.");
}

QString AppStrings::pickDate() const
{
    return _t(u"Choisir une date", u"Pick a date", u"Hisafidy daty");
}

QString AppStrings::removeItem() const
{
    return _t(u"Supprimer l'élément", u"Remove item", u"Esory ilay singa");
}

// Counts names that were altered during an import so that they are valid on Windows. It does not
// show the new names, so the user has to look for them in the library.
QString AppStrings::importRenamed(int n) const
{
    return _t(u"%1 nom(s) modifié(s) pour rester valable(s) sous Windows.",
              u"%1 name(s) changed to stay valid on Windows.",
              u"%1 anarana novaina mba hanan-kery amin'ny Windows.")
        .arg(n);
}

// Counted form of fileNotAccepted. The files were skipped, so this is a notice about the rest of
// an operation that went on.
QString AppStrings::filesNotAccepted(int n) const
{
    return _t(u"%1 fichier(s) non pris en charge ignoré(s).", u"%1 unsupported file(s) skipped.",
              u"%1 rakitra tsy zakaina no navela.")
        .arg(n);
}

// The name replaces the marker in the template, and with a single arg call the inserted text is
// not searched again. A folder called "A%1" is therefore shown as it is.
QString AppStrings::folderCreated(const QString &name) const
{
    return _t(u"Dossier « %1 » créé.", u"Folder \"%1\" created.", u"Voaforona ny dossier « %1 ».")
        .arg(name);
}

QString AppStrings::filesSaved(int n) const
{
    return _t(u"%1 fichier(s) enregistré(s)", u"%1 file(s) saved", u"%1 rakitra voatahiry").arg(n);
}

QString AppStrings::nDeleted(int n) const
{
    return _t(u"%1 élément(s) supprimé(s)", u"%1 item(s) deleted", u"%1 singa voafafa").arg(n);
}

// Plural question that goes with deleteItemsMessage. For one item deleteTitle has the proper
// singular; here n = 1 would still be worded in the plural.
QString AppStrings::deleteItemsTitle(int n) const
{
    return _t(u"Supprimer ces %1 éléments ?", u"Delete these %1 items?",
              u"Hofafana ve ireo singa %1 ireo?").arg(n);
}

// Counts successful moves alone. When some can fail, moveInReport gives both numbers.
QString AppStrings::nMoved(int n) const
{
    return _t(u"%1 élément(s) déplacé(s)", u"%1 item(s) moved", u"%1 singa nafindra").arg(n);
}

// Reports both counts but leaves out the failures when there are none: (5, 0) gives "5 item(s)
// imported." and (5, 2) gives "5 imported, 2 failed." When everything failed, (0, 2) still shows
// the zero.
QString AppStrings::importReport(int imported, int failed) const
{
    // With no failures the shorter sentence is used, so the user is not made to read "0 failed".
    // It also covers (0, 0), which gives "0 item(s) imported."
    if (failed == 0) {
        return _t(u"%1 élément(s) importé(s).", u"%1 item(s) imported.", u"%1 singa nampidirina.")
            .arg(imported);
    }
    // Chained arg calls fill the lowest marker that is still left: the first call replaces %1 and
    // the second %2. Swapping the two calls would exchange the counts without an error.
    return _t(u"%1 importé(s), %2 en échec.", u"%1 imported, %2 failed.",
              u"%1 nampidirina, %2 tsy nahomby.")
        .arg(imported)
        .arg(failed);
}

// Built like importReport but for files that were moved in: (4, 1) gives "4 moved, 1 failed." in
// English. The two have separate literals because French and Malagasy use different verbs.
QString AppStrings::moveInReport(int moved, int failed) const
{
    if (failed == 0) {
        return _t(u"%1 élément(s) déplacé(s).", u"%1 item(s) moved.", u"%1 singa nafindra.")
            .arg(moved);
    }
    // The order of the calls has to follow the numbering of the markers: moved goes to %1 and
    // failed to %2.
    return _t(u"%1 déplacé(s), %2 en échec.", u"%1 moved, %2 failed.",
              u"%1 nafindra, %2 tsy nahomby.")
        .arg(moved)
        .arg(failed);
}

QString AppStrings::selectedAttachments(int n) const
{
    return _t(u"%1 pièce(s) jointe(s) sélectionnée(s)", u"%1 attachment(s) selected",
              u"%1 rakitra miaraka voafidy")
        .arg(n);
}

// The number counts the files; the text is mentioned in any case. With n = 0 the sentence would
// read "Text and 0 file(s) copied", so it fits when there is at least one file.
QString AppStrings::copiedWithFiles(int n) const
{
    return _t(u"Texte et %1 fichier(s) copiés", u"Text and %1 file(s) copied",
              u"Voadika ny lahatsoratra sy rakitra %1")
        .arg(n);
}

QString AppStrings::photosAttached(int n) const
{
    return _t(u"%1 média(s) joint(s).", u"%1 media file(s) attached.", u"%1 media nampiarahina.")
        .arg(n);
}

// The detail is appended after the translated prefix and is not translated itself, so a message
// from a service or a library appears in its own language.
QString AppStrings::zelmiError(const QString &text) const
{
    return _t(u"Erreur : ", u"Error: ", u"Hadisoana: ") + text;
}

// For a connection that existed and was lost, in contrast to llmConnection, where none could be
// made. Both append the technical detail unchanged, so percent signs in it do no harm.
QString AppStrings::llmInterrupted(const QString &text) const
{
    return _t(u"Connexion perdue : ", u"Connection lost: ", u"Tapaka ny fifandraisana: ") + text;
}

QString AppStrings::llmConnection(const QString &text) const
{
    return _t(u"Connexion impossible : ", u"Cannot connect: ", u"Tsy afaka mifandray: ") + text;
}

// Counts kinds of metadata and not single entries: several EXIF dates count as one kind when they
// are reported as one category. metadataFoundCount speaks of items, so the two numbers need not be
// equal.
QString AppStrings::cleanRemovedCount(int n) const
{
    return _t(u"%1 type(s) de métadonnées supprimé(s)", u"%1 kind(s) of metadata removed",
              u"%1 karazana metadata nesorina")
        .arg(n);
}

// Unit of this count is the single metadata item, unlike the kinds in cleanRemovedCount. Comparing
// the two figures directly would mislead.
QString AppStrings::metadataFoundCount(int n) const
{
    return _t(u"%1 métadonnée(s) trouvée(s)", u"%1 metadata item(s) found", u"%1 metadata hita")
        .arg(n);
}

// The index is shown exactly as given, so it has to start at 1: index 1 of count 5 reads "Image 1
// of 5", while a zero-based index would read "Image 0 of 5".
QString AppStrings::blanqoProgress(int index, int count) const
{
    return _t(u"Image %1 sur %2", u"Image %1 of %2", u"Sary %1 amin'ny %2").arg(index).arg(count);
}

// Contains no noun, so it fits whatever is being processed. The first argument is the number done
// and the second the total.
QString AppStrings::bulkProgress(int done, int total) const
{
    return _t(u"%1 sur %2", u"%1 of %2", u"%1 amin'ny %2").arg(done).arg(total);
}

// Both counts are shown even when one is zero, unlike importReport, which drops the failures in
// that case. (2, 1) gives "2 replaced, 1 copy(ies) created".
QString AppStrings::blanqoSummary(int replaced, int copied) const
{
    return _t(u"%1 remplacé(s), %2 copie(s) créée(s)", u"%1 replaced, %2 copy(ies) created",
              u"%1 voasolo, %2 kopia noforonina")
        .arg(replaced)
        .arg(copied);
}

namespace {

// One row per enum member, keyed by the member's name.
struct EnumText
{
    // A view of the key literal whose length is known at compile time, so comparing needs no
    // temporary QString. The literal has static storage, which keeps the view valid.
    QStringView name;
    // The three pointers refer to null-terminated literals in the order that _t expects. The rows
    // below fill all of them, so the French fallback for a null mg is not needed here.
    const char16_t *fr;
    const char16_t *en;
    const char16_t *mg;
};

// Searches a table from top to bottom and returns a pointer to the matching row, or nullptr if
// there is none. N is deduced from the array, so rows can be added without updating a size. The
// row belongs to a constant table and must not be freed.
template<std::size_t N>
const EnumText *findEnumText(const EnumText (&rows)[N], const QString &name)
{
    for (const EnumText &row : rows) {
        // The whole name has to match, including upper and lower case: "unsupported" does not find
        // "unsupportedAttachment", and "GPS" does not find "gps". If a key appeared twice, the
        // first row would win.
        if (row.name == name)
            return &row;
    }
    // An unknown name is not an error here. The callers test for nullptr and return an empty
    // QString.
    return nullptr;
}

// Short titles for the five cleaning statuses. kStatusDetails uses the same five keys, so a new
// status needs a row in both tables; with a row in one of them, the other text would come back
// empty. The keys are compared as text, so the compiler does not notice a renamed status.
constexpr EnumText kStatusTitles[] = {
    {u"verifiedClean", u"Nettoyage vérifié", u"Cleaning verified", u"Voamarina ny fanadiovana"},
    {u"cleanedWithCaveats", u"Nettoyé, avec réserves", u"Cleaned, with caveats",
     u"Voadio, misy fetrany"},
    {u"residualFound", u"Nettoyage partiel : des métadonnées peuvent subsister",
     u"Partial cleaning: some metadata may remain",
     u"Fanadiovana tsy feno: mety mbola misy metadata"},
    {u"unsupported", u"Format non pris en charge", u"Unsupported format", u"Endrika tsy zakaina"},
    {u"failed", u"Échec du nettoyage", u"Cleaning failed", u"Tsy nahomby ny fanadiovana"},
};

// Longer explanations for the keys of kStatusTitles. The rows unsupported and failed both assure
// the user that the file was not modified, and residualFound advises against sensitive use, so the
// wording depends on how the cleaner really behaves and has to change with it.
constexpr EnumText kStatusDetails[] = {
    {u"verifiedClean",
     u"Une nouvelle analyse indépendante du fichier nettoyé ne trouve plus aucune métadonnée "
     u"sensible.",
     u"An independent re-scan of the cleaned file finds no more sensitive metadata.",
     u"Tsy mahita metadata saro-pady intsony ny fikarohana vaovao mahaleo tena natao tamin'ny "
     u"rakitra voadio."},
    {u"cleanedWithCaveats",
     u"Aucune métadonnée sensible détectée après le nettoyage, mais certaines limites "
     u"s'appliquent (voir ci-dessous).",
     u"No sensitive metadata detected after cleaning, but some limits apply (see below).",
     u"Tsy nisy metadata saro-pady hita taorian'ny fanadiovana, saingy misy fetra sasany "
     u"(jereo etsy ambany)."},
    {u"residualFound",
     u"N'utilisez pas ce fichier pour quoi que ce soit de sensible. Convertissez-le en JPEG/PNG "
     u"et nettoyez-le à nouveau.",
     u"Do not use this file for anything sensitive. Convert it to JPEG/PNG and clean it again.",
     u"Aza ampiasaina amin'ny zavatra saro-pady ity rakitra ity. Avadiho ho JPEG/PNG izy ary "
     u"diovy indray."},
    {u"unsupported",
     u"Ce fichier ne peut pas être nettoyé sans risque de l'abîmer (format inconnu, RAW ou "
     u"chiffré). Il n'a pas été modifié. Exportez-le en JPEG, PNG, MP4 ou en PDF non chiffré.",
     u"This file cannot be cleaned without risking damage (unknown format, RAW or encrypted). "
     u"It was not modified. Export it as JPEG, PNG, MP4 or an unencrypted PDF.",
     u"Tsy azo diovina ity rakitra ity raha tsy misy loza hanimba azy (endrika tsy fantatra, RAW "
     u"na voahidy). Tsy novaina izy. Avoahy ho JPEG, PNG, MP4 na PDF tsy voahidy izy."},
    {u"failed", u"Le fichier est peut-être corrompu. Il n'a pas été modifié.",
     u"The file may be corrupt. It was not modified.",
     u"Mety ho simba ny rakitra. Tsy novaina izy."},
};

// Labels for the kinds of metadata that are reported. Several keys gather more than their name
// suggests: provenance includes AI labels, device includes software, and trailingData includes old
// revisions. The row order does not affect the lookup, because rows are found by key.
constexpr EnumText kMetadataCategories[] = {
    {u"gps", u"Position GPS", u"GPS location", u"Toerana GPS"},
    {u"device", u"Appareil / logiciel", u"Device / software", u"Fitaovana / rindrambaiko"},
    {u"dateTime", u"Dates et heures", u"Dates and times", u"Daty sy ora"},
    {u"exif", u"Autres champs EXIF", u"Other EXIF fields", u"Saha EXIF hafa"},
    {u"xmp", u"XMP", u"XMP", u"XMP"},
    {u"iptc", u"IPTC (légende, auteur)", u"IPTC (caption, author)",
     u"IPTC (fanazavana, mpanoratra)"},
    {u"comment", u"Commentaires / texte", u"Comments / text", u"Fanamarihana / lahatsoratra"},
    {u"thumbnail", u"Miniatures intégrées", u"Embedded thumbnails", u"Sary kely tafiditra"},
    {u"provenance", u"Provenance et étiquettes IA", u"Provenance and AI labels",
     u"Fiaviana sy marika IA"},
    {u"timedTrack", u"Piste de métadonnées (GPS, capteurs)", u"Metadata track (GPS, sensors)",
     u"Lalan'ny metadata (GPS, fitaovana mandrefy)"},
    {u"container", u"Blocs de métadonnées", u"Metadata blocks", u"Sakana metadata"},
    {u"trailingData", u"Données cachées / anciennes révisions", u"Hidden data / old revisions",
     u"Angona miafina / kinova taloha"},
    {u"colorProfile", u"Profil de couleur", u"Colour profile", u"Mombamomba ny loko"},
    {u"orientation", u"Orientation", u"Orientation", u"Fitodiana"},
    {u"documentProperties", u"Propriétés du document (auteur, société)",
     u"Document properties (author, company)", u"Toetran'ny antontan-taratasy (mpanoratra, orinasa)"},
    {u"revisionAuthors", u"Auteurs des commentaires et révisions", u"Comment and revision authors",
     u"Mpanoratra ny fanamarihana sy ny fanitsiana"},
};

// Explains why a cleaned file still holds something or could not be fully checked. Each row names
// the reason as well as the remainder, for example that subtitles may need the attached fonts. The
// verifiable video codecs are written into the text, so support for another one has to be added in
// three languages.
constexpr EnumText kCleanCaveats[] = {
    {u"unsupportedCodecStream",
     u"Le codec de cette vidéo ne permet pas de vérifier le texte de l'encodeur intégré au flux "
     u"(seuls H.264 et HEVC sont inspectés). Les métadonnées du conteneur sont nettoyées.",
     u"This video’s codec does not allow checking encoder text embedded in the stream (only "
     u"H.264 and HEVC are inspected). Container metadata is cleaned.",
     u"Ny codec-n'ity video ity dia tsy mamela ny hanamarinana ny soratry ny encodeur ao anatin'ny "
     u"fikorianany (H.264 sy HEVC ihany no jerena). Voadio ny metadata an'ny fitoeran-javatra."},
    {u"attachmentsKept",
     u"Les pièces jointes (polices, pochette) sont conservées car les sous-titres peuvent en "
     u"dépendre.",
     u"Attachments (fonts, cover art) are kept because subtitles may depend on them.",
     u"Tazonina ny rakitra miaraka (endritsoratra, sary fonony) satria mety miankina aminy ny "
     u"dikanteny."},
    {u"orientationFlagKept",
     u"La rotation n'a pas pu être appliquée aux pixels de cette photo : un indicateur "
     u"d'orientation minimal, sans donnée personnelle, est conservé pour qu'elle ne s'affiche pas "
     u"de travers.",
     u"The rotation could not be applied to this photo’s pixels: a minimal orientation flag, "
     u"with no personal data, is kept so it does not show up sideways.",
     u"Tsy azo nampiharina tamin'ny pikselin'ity sary ity ny fihodinana: tazonina ny famantarana "
     u"fitodiana kely indrindra, tsy misy angona manokana, mba tsy hiseho mitongilana izy."},
    {u"unsupportedAttachment",
     u"Un fichier intégré au document, dans un format qui ne peut pas y être nettoyé, est "
     u"conservé tel quel (voir la liste).",
     u"A file embedded in the document, in a format that cannot be cleaned there, is kept as it "
     u"is (see the list).",
     u"Tazonina tsy miova ny rakitra tafiditra ao amin'ilay antontan-taratasy, izay amin'ny "
     u"endrika tsy azo diovina ao (jereo ny lisitra)."},
    {u"subtitlesKept",
     u"Une piste de sous-titres sans coordonnées est conservée ; son texte reste visible.",
     u"A subtitle track without coordinates is kept; its text stays visible.",
     u"Tazonina ny lalan'ny dikanteny tsy misy toerana; mbola hita ny lahatsorany."},
};

} // namespace

// Turns the member name of a caveat into its explanation. A name without a row in kCleanCaveats
// gives an empty string, so a newly added caveat stays invisible to the user until it has a row.
QString AppStrings::cleanCaveat(const QString &caveat) const
{
    const EnumText *row = findEnumText(kCleanCaveats, caveat);
    // The pointer is tested before its fields are read. The row's three texts then go through _t
    // like any other, which keeps the choice of language in one place.
    return row ? _t(row->fr, row->en, row->mg) : QString();
}

// Looks up the short title of a status, for example "failed", which gives "Cleaning failed" in
// English. cleanStatusDetail takes the same key and supplies the explanation that belongs below
// it.
QString AppStrings::cleanStatusTitle(const QString &status) const
{
    const EnumText *row = findEnumText(kStatusTitles, status);
    return row ? _t(row->fr, row->en, row->mg) : QString();
}

// Uses kStatusDetails with the same key as cleanStatusTitle. An unknown status gives an empty
// string in both, so a caller can test the result with isEmpty().
QString AppStrings::cleanStatusDetail(const QString &status) const
{
    const EnumText *row = findEnumText(kStatusDetails, status);
    return row ? _t(row->fr, row->en, row->mg) : QString();
}

// Maps a category name such as "gps" to its label, in English "GPS location". The key itself is
// not returned for an unknown category; the result is empty.
QString AppStrings::metadataCategory(const QString &category) const
{
    const EnumText *row = findEnumText(kMetadataCategories, category);
    return row ? _t(row->fr, row->en, row->mg) : QString();
}

QString AppStrings::toolFields(int n) const
{
    return _t(u"%1 champ(s)", u"%1 field(s)", u"%1 saha").arg(n);
}

// Takes the operator's name and a fee that is already formatted, and adds the currency unit
// itself. The fee should therefore come without a unit.
QString AppStrings::toolCheapest(const QString &operatorName, const QString &totalFee) const
{
    // Both values are passed in one arg call, which fills %1 and %2 in a single pass. With two
    // chained calls, an operator name containing "%2" would have the fee inserted into it.
    return _t(u"Le moins cher : %1 (%2 Ar)", u"Cheapest: %1 (%2 Ar)",
              u"Mora indrindra: %1 (%2 Ar)")
        .arg(operatorName, totalFee);
}

// The amount comes as text and is inserted unchanged, so a minus sign or digit grouping set by the
// caller is kept. The currency unit is already in the template.
QString AppStrings::toolNet(const QString &net) const
{
    return _t(u"Résultat net : %1 Ar", u"Net result: %1 Ar", u"Vokatra madio: %1 Ar").arg(net);
}

// Takes the count as text, unlike toolFields, which takes an int. Whatever string is passed
// appears in place of %1, even an empty one, so the caller has to make sure that it holds a
// number.
QString AppStrings::toolRows(const QString &count) const
{
    return _t(u"%1 ligne(s)", u"%1 row(s)", u"%1 andalana").arg(count);
}

// The noun is plural without the optional "(s)" used by most count texts, so it suits longer texts
// where the count is not 1.
QString AppStrings::toolCharacters(int n) const
{
    return _t(u"%1 caractères", u"%1 characters", u"%1 litera").arg(n);
}

// Counts sensitive items, a narrower group than metadataFoundCount, whose wording covers metadata
// in general.
QString AppStrings::toolSensitive(const QString &count) const
{
    return _t(u"%1 métadonnée(s) sensible(s)", u"%1 sensitive metadata item(s)",
              u"%1 metadata saro-pady")
        .arg(count);
}

QString AppStrings::toolSettingsChanged(const QString &count) const
{
    return _t(u"%1 réglage(s) modifié(s)", u"%1 setting(s) changed", u"%1 parametra novaina")
        .arg(count);
}

// Short result without a noun: "3 imported". importReport is the full sentence that can also
// mention failures.
QString AppStrings::toolImported(const QString &count) const
{
    return _t(u"%1 importé(s)", u"%1 imported", u"%1 nampidirina").arg(count);
}

QString AppStrings::toolRestored(const QString &count) const
{
    return _t(u"%1 restauré(s)", u"%1 restored", u"%1 naverina").arg(count);
}

// Names the trash explicitly, so the user can see that the items can still be restored.
// toolRestored reports the way back.
QString AppStrings::toolTrashed(const QString &count) const
{
    return _t(u"%1 mis à la corbeille", u"%1 moved to trash", u"%1 nafindra any amin'ny fako")
        .arg(count);
}

// Short counterpart of nMoved with the count as text and without a noun. moveInReport is the
// version that reports failures as well.
QString AppStrings::toolMoved(const QString &count) const
{
    return _t(u"%1 déplacé(s)", u"%1 moved", u"%1 nafindra").arg(count);
}

QString AppStrings::toolResults(const QString &count) const
{
    return _t(u"%1 résultat(s)", u"%1 result(s)", u"%1 valiny").arg(count);
}

QString AppStrings::toolItems(int n) const
{
    return _t(u"%1 élément(s)", u"%1 item(s)", u"%1 singa").arg(n);
}

// Accepts the kind as a plain integer, for callers that do not have the enum type, and passes it
// on to the overload below, where the texts are chosen.
QString AppStrings::errorText(int kind) const
{
    // The conversion makes the compiler choose the overload for AppError::Kind. Passing the int on
    // as it is would call this same method again without end.
    return errorText(AppError::Kind(kind));
}

// Gives the naming errors their own explanation, since the user can correct a name, and lets the
// remaining kinds share genericError().
QString AppStrings::errorText(AppError::Kind kind) const
{
    // There is no default label, so a compiler that checks enum switches can warn when a new Kind
    // has no case here. Adding a default would silence that warning.
    switch (kind) {
    case AppError::Kind::alreadyExists:
        // The text of the fee screen's taken name fits every taken name.
        return feeNameTaken();
    case AppError::Kind::reservedName:
        return nameReserved();
    case AppError::Kind::nameEndsWithDotOrSpace:
        return nameTrailingDotOrSpace();
    case AppError::Kind::forbiddenCharacter:
        return nameForbiddenCharacter();
    case AppError::Kind::controlCharacter:
        return nameControlCharacter();
    // These kinds are listed although they have no text of their own, which shows that the general
    // message is intended for them. Giving one its own text means taking it out of this group and
    // adding a return.
    case AppError::Kind::unexpected:
    case AppError::Kind::noWorkspace:
    case AppError::Kind::notFound:
    case AppError::Kind::readFailed:
    case AppError::Kind::writeFailed:
    case AppError::Kind::invalidInput:
    case AppError::Kind::unavailable:
        break;
    }
    // Reached by the grouped cases above and by an integer that matches no kind, so the caller
    // gets a readable message and not an empty string.
    return genericError();
}

QString AppStrings::back() const
{
    return _t(u"Retour", u"Back", u"Hiverina");
}

// The label promises unformatted text explicitly, which distinguishes it from copyPlainText, whose
// label merely says that the note is copied.
QString AppStrings::copyAsPlainText() const
{
    return _t(u"Copier en texte brut", u"Copy as plain text", u"Adikao ho soratra tsotra");
}

// Builds one line to be read aloud for a library entry: name, kind and, if it applies, the
// favourite mark, separated by commas. In English, ("Budget", "table", true) gives "Budget, table,
// favorite". The kind words are lower case because they stand inside that line.
QString AppStrings::entryAccessibleName(const QString &name, const QString &kind, bool favorite) const
{
    QString kindText;
    // The kind is compared with fixed internal names and not with translated text, so the result
    // does not depend on the language. The match is exact: "Folder" with a capital letter would
    // end up in the last branch and be announced as a file.
    if (kind == u"folder")
        kindText = _t(u"dossier", u"folder", u"lahatahiry");
    else if (kind == u"note")
        kindText = _t(u"note", u"note", u"naoty");
    else if (kind == u"image")
        kindText = _t(u"image", u"image", u"sary");
    else if (kind == u"video")
        kindText = _t(u"vidéo", u"video", u"video");
    else if (kind == u"table")
        kindText = _t(u"tableau", u"table", u"tabilao");
    else
        kindText = _t(u"fichier", u"file", u"rakitra");
    // The name goes in by concatenation, so percent signs in a file name are kept. An empty name
    // would leave a line that starts with the comma.
    QString text = name + u", "_s + kindText;
    // Added just for favourites; nothing is said for other entries, which keeps the spoken line
    // short when going through a long list.
    if (favorite)
        text += u", "_s + _t(u"favori", u"favorite", u"tiana");
    return text;
}

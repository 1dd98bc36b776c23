#pragma once

#include "features/assistant/application/rich_message.h"

#include <QAbstractListModel>
#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QQmlEngine>
#include <QTimer>

// An answer cut into the pieces the transcript draws: paragraphs of rich text (HTML for a Text
// item) and code blocks. Only the pieces whose content changed are reported, so a streaming
// answer re-lays its last paragraph, not the whole message. Paths written [[like/this]] become
// chips whose look tells whether the item exists, probed on a worker.
class RichMessageModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool streaming READ streaming WRITE setStreaming NOTIFY streamingChanged)
    Q_PROPERTY(QString root READ root WRITE setRoot NOTIFY rootChanged)
    Q_PROPERTY(int fontPixelSize MEMBER _fontPixelSize WRITE setFontPixelSize NOTIFY styleChanged)
    Q_PROPERTY(QColor accentColor MEMBER _accent WRITE setAccentColor NOTIFY styleChanged)
    Q_PROPERTY(QColor mutedColor MEMBER _muted WRITE setMutedColor NOTIFY styleChanged)
    Q_PROPERTY(QColor codeBackground MEMBER _codeBackground WRITE setCodeBackground NOTIFY styleChanged)
    // While streaming, the text is re-cut at most this often.
    Q_PROPERTY(int refreshMs MEMBER _refreshMs NOTIFY styleChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, HtmlRole, CodeRole, LanguageRole, CaretRole, GapRole, LastRole };

    explicit RichMessageModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    QString text() const { return _text; }
    void setText(const QString &text);
    bool streaming() const { return _streaming; }
    void setStreaming(bool streaming);
    QString root() const { return _root; }
    void setRoot(const QString &root);
    void setFontPixelSize(int size);
    void setAccentColor(const QColor &color);
    void setMutedColor(const QColor &color);
    void setCodeBackground(const QColor &color);

    // How much of the text the rows show (it lags the text while streaming).
    qsizetype shownLength() const { return _shownLength; }

    // For a link "chip:N" of the HTML: {written, path, exists, known, isDir, kind}.
    Q_INVOKABLE QVariantMap chip(const QString &link) const;
    // The answer's links and path chips in reading order, as {href, label}: the keyboard's way to
    // what a click on them does.
    Q_INVOKABLE QVariantList links() const;

    // The absolute path a written path stands for, without checks; "/x" is tried in the
    // workspace when no such absolute path exists.
    static QStringList candidates(const QString &root, const QString &written);

signals:
    void textChanged();
    void streamingChanged();
    void rootChanged();
    void styleChanged();

private:
    struct Row {
        bool code = false;
        QString html;
        QString codeText;
        QString language;
        bool caret = false;
        int gap = 0;
        bool operator==(const Row &) const = default;
    };
    struct Probe {
        bool known = false;
        bool exists = false;
        bool isDir = false;
        QString path;
    };

    void _schedule();
    void _rebuild();
    QString _lineHtml(const rich::Line &line);
    QString _inlineHtml(const rich::Inline &piece);
    void _probeNew();

    QString _text;
    bool _streaming = false;
    QString _root;
    int _fontPixelSize = 15;
    QColor _accent = QColor(0x1a, 0x73, 0xe8);
    QColor _muted = QColor(0x77, 0x77, 0x77);
    QColor _codeBackground = QColor(0, 0, 0, 20);
    int _refreshMs = 16;

    QList<Row> _rows;
    qsizetype _shownLength = 0;
    // Paths in the order met while building; links name them by index.
    QStringList _chips;
    QList<std::pair<QString, QString>> _links;
    QHash<QString, Probe> _probes;
    QTimer _refresh;
    QElapsedTimer _sinceBuild;
};

#include "exchange/ui/TCXImportFromCSV.h"

#include "app/CentredDialogs.h"
#include "book/Cp1252.h"
#include "exchange/CsvPresets.h"
#include "exchange/ImportReport.h"
#include "exchange/ui/TImportPreview.h"

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace cardix {

// The grid's values straight from the table: a file of 100,000 lines needs no item per cell.
// The headings are the column descriptions, the line labels "n sur total".
class CsvTableModel final : public QAbstractTableModel {
public:
    CsvTableModel(const CsvTable& table, QObject* parent) : QAbstractTableModel(parent), m_table(table) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_table.rows; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_table.columns; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return FromCp1252(m_table.Cell(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        if (orientation == Qt::Horizontal)
            return QStringLiteral("Field%1=CHAR,%2,0,0").arg(section + 1).arg(m_table.longest[std::size_t(section)]);
        return QStringLiteral("%1 sur %2").arg(section + 1).arg(m_table.rows);
    }

private:
    const CsvTable& m_table;
};

namespace {

// Files past this size show a progress bar while they are read.
constexpr qint64 kLargeFile = 1 << 20;

QLabel* WrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TCXImportFromCSV::TCXImportFromCSV(QWidget* parent, const ShortDateFormat& dates, const QString& saveFolder)
    : QDialog(parent), m_dates(dates), m_saveFolder(saveFolder)
{
    setObjectName(QStringLiteral("TCXImportFromCSV"));
    setWindowTitle(QStringLiteral("Importer d'un fichier comma-delimited (CSV)"));

    m_panels = new QStackedWidget(this);

    m_intro = new QWidget(m_panels);
    m_intro->setObjectName(QStringLiteral("pnlIntro"));
    auto* intro = new QVBoxLayout(m_intro);
    intro->addWidget(WrappedLabel(
        QStringLiteral("Cette option permet d'importer les entrées d'un fichier texte comma-delimited. Ces fichiers "
                       "peuvent être créés par les base de données populaires, ou d'autres comme Excel."),
        m_intro));
    intro->addSpacing(8);
    intro->addWidget(WrappedLabel(
        QStringLiteral("ATTENTION:  L'importation va créer un nouveau fichier phone book. Si vous désirez l'ajouter "
                       "à un phone book déjà existant, vous devrez ensuite faire \"Fichier|Fusionner\""),
        m_intro));
    intro->addSpacing(8);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addWidget(new QLabel(
        QStringLiteral("Veuillez choisir le caractère de délimitation (habituellement une virgule \",\")"), m_intro));
    m_delimiter = new QLineEdit(QStringLiteral(","), m_intro);
    m_delimiter->setObjectName(QStringLiteral("ebxCommaChar"));
    m_delimiter->setFixedWidth(m_delimiter->fontMetrics().horizontalAdvance(QStringLiteral("MMM")) + 12);
    delimiterRow->addWidget(m_delimiter);
    delimiterRow->addStretch();
    intro->addLayout(delimiterRow);
    intro->addSpacing(8);
    auto* presetBox = new QGroupBox(QStringLiteral("Format du fichier"), m_intro);
    auto* presetLayout = new QVBoxLayout(presetBox);
    m_presets = new QListWidget(presetBox);
    m_presets->setObjectName(QStringLiteral("lbPresets"));
    for (const CsvPreset& preset : CsvPresets())
        m_presets->addItem(QString::fromUtf16(preset.caption));
    m_presets->setCurrentRow(0);
    m_presets->setFixedSize(m_presets->sizeHintForColumn(0) + 40,
                            m_presets->sizeHintForRow(0) * m_presets->count() + 2 * m_presets->frameWidth());
    presetLayout->addWidget(m_presets);
    presetBox->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    intro->addWidget(presetBox);
    intro->addStretch();
    m_progress = new QProgressBar(m_intro);
    m_progress->setObjectName(QStringLiteral("pbReading"));
    m_progress->setRange(0, 100);
    m_progress->hide();
    intro->addWidget(m_progress);
    m_panels->addWidget(m_intro);

    m_imported = new QWidget(m_panels);
    m_imported->setObjectName(QStringLiteral("pnlImported"));
    auto* imported = new QVBoxLayout(m_imported);
    imported->addWidget(new QLabel(QStringLiteral("Veuillez associer les champs importés avec les champs Cardix:"), m_imported));
    m_grid = new QTableView(m_imported);
    m_grid->setObjectName(QStringLiteral("sgImportedData"));
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 4);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    imported->addWidget(m_grid, 1);
    auto* lists = new QHBoxLayout;
    m_sources = new QListWidget(m_imported);
    m_sources->setObjectName(QStringLiteral("cbSourceField"));
    lists->addWidget(m_sources);
    lists->addWidget(new QLabel(QStringLiteral("va dans"), m_imported));
    m_destinations = new QListWidget(m_imported);
    m_destinations->setObjectName(QStringLiteral("cbDestField"));
    for (const CsvDestination& d : kCsvDestinations)
        m_destinations->addItem(QString::fromUtf16(d.caption));
    // Offered only to the columns a preset places by their type column.
    m_destinations->addItem(QString::fromUtf16(kCsvByTypeCaption));
    m_destinations->setRowHidden(kCsvByType, true);
    lists->addWidget(m_destinations);
    m_sources->setFixedHeight(m_sources->fontMetrics().height() * 7);
    m_destinations->setFixedHeight(m_sources->height());
    imported->addLayout(lists);
    m_presetNote = WrappedLabel(QString(), m_imported);
    m_presetNote->setObjectName(QStringLiteral("lblPreset"));
    m_presetNote->hide();
    imported->addWidget(m_presetNote);
    m_noticesLabel = new QLabel(QStringLiteral("Avertissements de la lecture :"), m_imported);
    m_notices = new QListWidget(m_imported);
    m_notices->setObjectName(QStringLiteral("lbNotices"));
    m_notices->setFixedHeight(m_notices->fontMetrics().height() * 4);
    imported->addWidget(m_noticesLabel);
    imported->addWidget(m_notices);
    m_panels->addWidget(m_imported);

    m_import = new QPushButton(QStringLiteral("Importer"), this);
    m_import->setObjectName(QStringLiteral("btnImport"));
    m_import->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_import);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panels, 1);
    layout->addLayout(buttons);
    m_panels->setCurrentWidget(m_intro);
    setMinimumSize(600, 440);

    connect(m_import, &QPushButton::clicked, this, &TCXImportFromCSV::OnImport);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_delimiter, &QLineEdit::textEdited, this, [this] { m_delimiterTyped = true; });
    connect(m_sources, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0)
            SelectSource(row);
    });
    connect(m_destinations, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_showing && row >= 0)
            OnDestinationChosen(row);
    });
}

TCXImportFromCSV::~TCXImportFromCSV() = default;

const std::vector<int>& TCXImportFromCSV::Mapping() const
{
    static const std::vector<int> none;
    return m_plan ? m_plan->mapping : none;
}

std::optional<CsvImportPlan> TCXImportFromCSV::TakePlan()
{
    if (result() != QDialog::Accepted || !m_plan)
        return std::nullopt;
    std::optional<CsvImportPlan> plan = std::move(m_plan);
    m_plan.reset();
    return plan;
}

void TCXImportFromCSV::OnImport()
{
    if (m_panels->currentWidget() == m_imported) {
        // The preview comes first; cancelled, the mapping stays as it was, to be changed.
        if (ConfirmImport(this, CsvImportReport(*m_plan, m_dates), m_saveFolder))
            accept();
        return;
    }
    if (ReadChosenFile())
        ShowTable();
}

bool TCXImportFromCSV::ReadChosenFile()
{
    FileRequest request;
    request.title = QStringLiteral("Fichier comma-delimited à importer...");
    request.filter = QStringLiteral("Comma-delimited (*.csv *.txt);;All files (*)");
    request.mustExist = true;
    const auto fileName = AskFileName(this, request);
    if (!fileName)
        return false;

    // While the box holds the comma it was opened with, the file's own delimiter is found and
    // shown; a delimiter the user typed is kept.
    if (!m_delimiterTyped && m_delimiter->text() == QStringLiteral(","))
        m_delimiter->setText(QString(QLatin1Char(DetectCsvFileDelimiter(*fileName))));
    // An empty box, or a character the code page lacks, keeps the comma.
    CsvReadOptions options;
    const QString typed = m_delimiter->text();
    if (!typed.isEmpty())
        options.delimiter = ToCp1252Char(typed.at(0).unicode()).value_or(',');
    // An address book's file keeps line breaks inside quotes: so read when its preset is chosen
    // (the reader also knows it by its header row).
    options.quotedLineBreaks = m_presets->currentRow() > 0;

    const bool large = QFileInfo(*fileName).size() > kLargeFile;
    if (large) {
        m_progress->setValue(0);
        m_progress->show();
        options.progress = [this](int percent) {
            m_progress->setValue(percent);
            m_progress->repaint();
        };
    }
    auto read = ReadCsvFile(*fileName, options);
    m_progress->hide();
    if (auto* error = std::get_if<Error>(&read)) {
        ShowCentMessage(this, error->message);
        return false;
    }
    m_plan.emplace();
    m_plan->table = std::move(std::get<CsvTable>(read));
    ApplyPreset();
    if (m_plan->table.rows == 0) {
        ShowCentMessage(this, QStringLiteral("« ") + *fileName
                                  + QStringLiteral(" » ne contient que sa ligne d'en-tête : aucune entrée à importer"));
        m_plan.reset();
        return false;
    }
    return true;
}

void TCXImportFromCSV::ApplyPreset()
{
    // A known header row names the preset; otherwise the chosen preset maps the names it knows.
    const std::vector<std::string> header = CsvRowValues(m_plan->table, 0);
    const auto chosen = std::size_t(std::max(0, m_presets->currentRow()));
    const std::size_t preset = DetectCsvPreset(header).value_or(chosen);
    m_preset = 0;
    QString note;
    if (preset > 0 && ApplyCsvPreset(preset, *m_plan)) {
        m_preset = preset;
        note = QString::fromUtf16(CsvPresets()[m_preset].caption)
               + QStringLiteral(" : la première ligne nomme les colonnes ; elle n'est pas importée et les colonnes "
                                "reconnues sont déjà associées.");
        if (CsvPresets()[m_preset].typedGroups)
            note += QStringLiteral(" Les téléphones, courriels, adresses et sites web vont où leur type l'indique "
                                   "(« Mobile », « Work », « Home Fax »...).");
    } else if (preset > 0) {
        // The layout the user chose does not know this header row: its names still name the
        // columns, and the user maps them.
        m_plan->table.DropFirstRow();
        m_plan->header = header;
        note = CsvHeaderNotKnown(preset, header) + QStringLiteral(" Associez les colonnes vous-même ; la première ligne "
                                                                  "n'est pas importée.");
    }
    m_plan->mapping.resize(std::size_t(m_plan->table.columns), 0);
    m_presets->setCurrentRow(int(m_preset));
    m_presetNote->setText(note);
    m_presetNote->setVisible(!note.isEmpty());
}

void TCXImportFromCSV::ShowTable()
{
    delete m_model;
    m_model = new CsvTableModel(m_plan->table, this);
    m_grid->setModel(m_model);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!m_showing && current.isValid())
                    SelectSource(current.column());
            });

    // Each column as wide as its heading or its longest value, plus 10 pixels.
    const QFontMetrics cells = m_grid->fontMetrics();
    // The current column's heading is drawn in bold.
    QFont bold = m_grid->horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics headings(bold);
    for (int c = 0; c < m_plan->table.columns; ++c) {
        int longestRow = 0;
        std::size_t longest = 0;
        for (int r = 0; r < m_plan->table.rows; ++r) {
            if (const std::size_t size = m_plan->table.Cell(r, c).size(); size > longest) {
                longest = size;
                longestRow = r;
            }
        }
        const int value = cells.horizontalAdvance(FromCp1252(m_plan->table.Cell(longestRow, c)));
        const int heading =
            headings.horizontalAdvance(m_model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString()) + 8;
        m_grid->setColumnWidth(c, std::min(std::max(value, heading) + 10, 480));
    }

    // With a header row read, each source also shows its column's name.
    m_sources->clear();
    for (int c = 1; c <= m_plan->table.columns; ++c) {
        QString source = QStringLiteral("Field%1").arg(c);
        if (std::size_t(c) <= m_plan->header.size())
            source += QStringLiteral(" : ") + FromCp1252(m_plan->header[std::size_t(c - 1)]);
        m_sources->addItem(source);
    }

    m_notices->clear();
    m_notices->addItems(m_plan->table.notices);
    m_noticesLabel->setVisible(!m_plan->table.notices.isEmpty());
    m_notices->setVisible(!m_plan->table.notices.isEmpty());

    m_panels->setCurrentWidget(m_imported);
    m_source = -1;
    SelectSource(0);
    m_import->setText(QStringLiteral("Terminer"));
}

void TCXImportFromCSV::SelectSource(int column)
{
    if (!m_plan || column < 0 || column >= m_plan->table.columns)
        return;
    m_showing = true;
    m_source = column;
    m_sources->setCurrentRow(column);
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid() || current.column() != column) {
        const QModelIndex target = m_model->index(current.isValid() ? current.row() : 0, column);
        m_grid->setCurrentIndex(target);
        m_grid->scrollTo(target);
    }
    const bool typed = std::size_t(column) < m_plan->typed.size() && m_plan->typed[std::size_t(column)];
    m_destinations->setRowHidden(kCsvByType, !typed);
    m_destinations->setCurrentRow(m_plan->mapping[std::size_t(column)]);
    m_showing = false;
}

void TCXImportFromCSV::OnDestinationChosen(int destination)
{
    if (m_plan && m_source >= 0 && std::size_t(m_source) < m_plan->mapping.size())
        m_plan->mapping[std::size_t(m_source)] = destination;
}

std::optional<CsvImportPlan> RunCsvImportDialog(QWidget* owner, const ShortDateFormat& dates, const QString& saveFolder)
{
    TCXImportFromCSV dialog(owner, dates, saveFolder);
    CentreOver(&dialog, owner);
    dialog.setResult(ExecDialog(dialog));
    return dialog.TakePlan();
}

}  // namespace cardix

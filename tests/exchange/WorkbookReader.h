#pragma once

// A workbook read back by a real reader: python3's openpyxl (Debian python3-openpyxl), its string
// table decoded as Excel decodes it ("_xHHHH_" escapes). Each cell comes back as its text; an empty
// cell is null.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace cardix::test {

using CellRow = std::vector<std::optional<QString>>;

struct WorkbookCells {
    QStringList sheets;
    std::vector<CellRow> rows;  // the first sheet's, from row 1 to its last
    QString failure;            // what went wrong reading it, empty when it was read
};

// A python3 that can import openpyxl: Debian's own first (a user's python may stand before it in
// PATH without the module); nothing when none can.
inline std::optional<QString> PythonWithOpenpyxl()
{
    QStringList candidates{QStringLiteral("/usr/bin/python3")};
    const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (!onPath.isEmpty())
        candidates << onPath;
    for (const QString& python : candidates) {
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        if (probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    return std::nullopt;
}

inline WorkbookCells ReadWorkbook(const QString& python, const QString& path)
{
    static const QString script = QStringLiteral(R"(
import json, re, sys, openpyxl
import openpyxl.reader.excel
from openpyxl.cell.text import Text
from openpyxl.xml.constants import SHEET_MAIN_NS
from openpyxl.xml.functions import iterparse
# openpyxl only drops the "x005F_" of the string table; decode it in one pass, as Excel does.
ESCAPE = re.compile("_x([0-9A-Fa-f]{4})_")
def read_string_table(source):
    strings = []
    for _, node in iterparse(source):
        if node.tag == "{%s}si" % SHEET_MAIN_NS:
            strings.append(ESCAPE.sub(lambda m: chr(int(m.group(1), 16)), Text.from_tree(node).content))
            node.clear()
    return strings
openpyxl.reader.excel.read_string_table = read_string_table
wb = openpyxl.load_workbook(sys.argv[1])
def cell(v):
    if v is None:
        return None
    if not isinstance(v, str):
        return {"notText": repr(v)}
    return v
rows = [[cell(v) for v in row] for row in wb.worksheets[0].iter_rows(values_only=True)]
sys.stdout.write(json.dumps({"sheets": wb.sheetnames, "rows": rows}))
)");
    WorkbookCells cells;
    QProcess reader;
    reader.start(python, {QStringLiteral("-c"), script, path});
    if (!reader.waitForFinished(120000) || reader.exitCode() != 0) {
        cells.failure = QStringLiteral("openpyxl: ") + QString::fromUtf8(reader.readAllStandardError());
        return cells;
    }
    const QJsonObject root = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    for (const QJsonValue& name : root.value(QStringLiteral("sheets")).toArray())
        cells.sheets << name.toString();
    for (const QJsonValue& row : root.value(QStringLiteral("rows")).toArray()) {
        CellRow values;
        for (const QJsonValue& v : row.toArray()) {
            if (v.isObject())
                cells.failure += QStringLiteral("a cell that is not text: ") + v[QStringLiteral("notText")].toString();
            values.push_back(v.isString() ? std::optional<QString>(v.toString()) : std::nullopt);
        }
        cells.rows.push_back(std::move(values));
    }
    return cells;
}

}  // namespace cardix::test

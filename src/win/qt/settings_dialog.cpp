#include "win/qt/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>
#include <functional>

#include "win/qt/qt_text.h"

namespace {

// Makes the editor of one setting and returns how to read its value back.
std::function<int()> AddEditor(QDialog& dialog, QFormLayout& form, const ExporterSetting& setting) {
    const QString name = QtText(setting.key);
    const QString label = QtText(setting.label);
    switch (setting.kind) {
        case ExporterSetting::Kind::kChoice: {
            auto* box = new QComboBox(&dialog);
            box->setObjectName(name);
            for (const std::string& choice : setting.choices) box->addItem(QtText(choice));
            if (!setting.choices.empty())
                box->setCurrentIndex(std::clamp(setting.value, 0, int(setting.choices.size()) - 1));
            form.addRow(label, box);
            return [box] { return box->currentIndex(); };
        }
        case ExporterSetting::Kind::kNumber: {
            auto* box = new QSpinBox(&dialog);
            box->setObjectName(name);
            box->setRange(setting.minimum, std::max(setting.minimum, setting.maximum));
            box->setValue(setting.value);
            form.addRow(label, box);
            return [box] { return box->value(); };
        }
        case ExporterSetting::Kind::kFlag: {
            auto* box = new QCheckBox(label, &dialog);
            box->setObjectName(name);
            box->setChecked(setting.value != 0);
            form.addRow(QString(), box);
            return [box] { return box->isChecked() ? 1 : 0; };
        }
    }
    return [value = setting.value] { return value; };
}

}  // namespace

ExporterSettingsReply RunExporterSettingsDialog(QWidget* parent,
                                                const ExporterSettingsQuestion& question) {
    QDialog dialog(parent);
    dialog.setObjectName("settingsDialog");
    dialog.setWindowTitle(QObject::tr("%1 Settings").arg(QtText(question.exporterName)));
    auto* form = new QFormLayout(&dialog);
    std::vector<std::function<int()>> readers;
    for (const ExporterSetting& setting : question.settings)
        readers.push_back(AddEditor(dialog, *form, setting));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->setObjectName("buttons");
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ExporterSettingsReply reply;
    if (dialog.exec() != QDialog::Accepted) return reply;
    reply.confirmed = true;
    for (const auto& read : readers) reply.values.push_back(read());
    return reply;
}

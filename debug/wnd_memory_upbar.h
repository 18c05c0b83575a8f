#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;

// The memory window's address bar: the address to jump to (edit 1001) and the display unit
// (list 1002: "バイト", "ワード", "ロング").
class CWndMemoryUpBar : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kAddressEditId = 1001;
    static constexpr int kUnitListId = 1002;

    explicit CWndMemoryUpBar(QWidget* parent);

    QLineEdit* AddressEdit() const { return address_; }
    QComboBox* UnitList() const { return unit_; }

  signals:
    // After every change of the address text.
    void AddressTextChanged(const QString& text);
    void UnitChosen(int unit);

  private:
    QLineEdit* address_;
    QComboBox* unit_;
};

#pragma once

#include <QDialog>
#include <vector>

class CPropPageCommon;
class CPropPageSCI;
class CPropertyPage;
class H83048F;
class QTabWidget;

// The settings sheet "H8/3048設定" with its pages "一般" and "SCI", OK and Cancel. Confirming
// checks the page on view, then applies every page that has been shown, in page order.
// Cancel changes nothing.
class CPropSheetSet : public QDialog {
    Q_OBJECT

  public:
    CPropSheetSet(QWidget* parent, H83048F& cpu);

    QTabWidget* Tabs() const { return tabs_; }
    CPropPageCommon* CommonPage() const { return common_; }
    CPropPageSCI* SciPage() const { return sci_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnPageChanged(int index);

    QTabWidget* tabs_;
    CPropPageCommon* common_;
    CPropPageSCI* sci_;
    std::vector<CPropertyPage*> pages_;
    int activePage_ = 0;
    bool switching_ = false;
};

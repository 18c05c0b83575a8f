#pragma once

#include <QDialog>
#include <functional>
#include <vector>

class CPropPageCommon;
class CPropPageGdb;
class CPropPageSCI;
class CPropertyPage;
class H83048F;
class QTabWidget;

// The settings sheet "H8/3048設定" with its pages "一般", "SCI" and "GDBサーバ", OK and Cancel.
// Confirming checks the page on view, then applies every page that has been shown, in page order,
// and resets the MPU when its behaviour changed. Cancel changes nothing.
class CPropSheetSet : public QDialog {
    Q_OBJECT

  public:
    // `resetMpu` is the reset that puts a changed behaviour in force (the main frame's, which
    // also resets the board); without one, the core's own reset.
    CPropSheetSet(QWidget* parent, H83048F& cpu, std::function<void()> resetMpu = {});

    QTabWidget* Tabs() const { return tabs_; }
    CPropPageCommon* CommonPage() const { return common_; }
    CPropPageSCI* SciPage() const { return sci_; }
    CPropPageGdb* GdbPage() const { return gdb_; }

    void accept() override;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void OnPageChanged(int index);

    QTabWidget* tabs_;
    CPropPageCommon* common_;
    CPropPageSCI* sci_;
    CPropPageGdb* gdb_;
    std::vector<CPropertyPage*> pages_;
    std::function<void()> resetMpu_;
    int activePage_ = 0;
    bool switching_ = false;
};

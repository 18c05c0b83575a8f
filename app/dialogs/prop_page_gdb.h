#pragma once

#include "app/dialogs/property_page.h"

class QCheckBox;
class QLineEdit;

// The page "GDBサーバ": whether Corvane serves gdb's remote protocol on 127.0.0.1, and the TCP
// port (1 to 65535). Confirmed, the choice goes into the profile; the application opens or
// closes the server after the sheet.
class CPropPageGdb : public CPropertyPage {
    Q_OBJECT

  public:
    static constexpr int kEnableBoxId = 1010;
    static constexpr int kPortEditId = 1011;

    explicit CPropPageGdb(QWidget* parent);

    QCheckBox* EnableBox() const { return enable_; }
    QLineEdit* PortEdit() const { return port_; }

    bool OnKillActive() override;
    bool OnOK() override;

  protected:
    void OnInitDialog() override;

  private:
    QCheckBox* enable_;
    QLineEdit* port_;
    double portValue_ = 0;
};

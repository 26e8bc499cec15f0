#pragma once
// The oscilloscope program's windows, in the order the program creates them (the main window
// first). The generator panel is made on first use. Each pointer is null until its window
// exists; the program deletes them all when the main window has gone.

namespace vaskoria {

class TForm1;
class TAboutBox;
class TBtnBottomDlg;
class TBtnBottomDlg1;
class TBtnBottomDlg3;
class TBtnBottomDlg2;
class TPreviewForm;
class TForm5;
class TForm8;
class TBtnBottomDlg1_fgen;
class TAboutBox_fgen;
class TWave_editor1;
class TBode_plot;
class TPreview_1Form;
class TBtnBottomDlg_2;
class TBtnBottomDlg_21;
class TOKBottomDlg_1;
class TOKRightDlg_1;
class TOKRightDlg_2;
class TForm5_rec;
class TPreviewForm_rec;
class TAboutBox_rec;
class TBtnBottomDlg_33;
class TForm1_rec;
class Tform_9rec;
class TForm_9;
class Tform_9bode;
class TBtnBottomDlg_fgen;
class TForm900;
class TCommFrm;
class TForm9;
class TForm_99;
class TForm10;
class TForm11;
class TForm12;
class TFormx1;
class TOKBottomDlg;
class TOKRightDlg;
class TForm1_fgen;

struct ScopeWindows {
    TForm1* Form1 = nullptr;
    TAboutBox* AboutBox = nullptr;
    TBtnBottomDlg* BtnBottomDlg = nullptr;
    TBtnBottomDlg1* BtnBottomDlg1 = nullptr;
    TBtnBottomDlg3* BtnBottomDlg3 = nullptr;
    TBtnBottomDlg2* BtnBottomDlg2 = nullptr;
    TPreviewForm* PreviewForm = nullptr;
    TForm5* Form5 = nullptr;
    TForm8* Form8 = nullptr;
    TBtnBottomDlg1_fgen* BtnBottomDlg1_fgen = nullptr;
    TAboutBox_fgen* AboutBox_fgen = nullptr;
    TWave_editor1* Wave_editor1 = nullptr;
    TBode_plot* Bode_plot = nullptr;
    TPreview_1Form* Preview_1Form = nullptr;
    TBtnBottomDlg_2* BtnBottomDlg_2 = nullptr;
    TBtnBottomDlg_21* BtnBottomDlg_21 = nullptr;
    TOKBottomDlg_1* OKBottomDlg_1 = nullptr;
    TOKRightDlg_1* OKRightDlg_1 = nullptr;
    TOKRightDlg_2* OKRightDlg_2 = nullptr;
    TForm5_rec* Form5_rec = nullptr;
    TPreviewForm_rec* PreviewForm_rec = nullptr;
    TAboutBox_rec* AboutBox_rec = nullptr;
    TBtnBottomDlg_33* BtnBottomDlg_33 = nullptr;
    TForm1_rec* Form1_rec = nullptr;
    Tform_9rec* form_9rec = nullptr;
    TForm_9* Form_9 = nullptr;
    Tform_9bode* form_9bode = nullptr;
    TBtnBottomDlg_fgen* BtnBottomDlg_fgen = nullptr;
    TForm900* Form900 = nullptr;
    TCommFrm* CommFrm = nullptr;
    TForm9* Form9 = nullptr;
    TForm_99* Form_99 = nullptr;
    TForm10* Form10 = nullptr;
    TForm11* Form11 = nullptr;
    TForm12* Form12 = nullptr;
    TFormx1* Formx1 = nullptr;
    TOKBottomDlg* OKBottomDlg = nullptr;
    TOKRightDlg* OKRightDlg = nullptr;
    TForm1_fgen* Form1_fgen = nullptr;  // made on first use, kept until the program ends
};

}  // namespace vaskoria

// A member's message to a host, left on the host's board: from the host-actions dialog's
// "留言給女友", for the host of the current action.
#pragma once

#include "views/MessageForm.h"

class A_BBS_FORM : public MessageForm
{
    Q_OBJECT
    QML_NAMED_ELEMENT(A_BBS_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit A_BBS_FORM(QObject *parent = nullptr);

    // The system has no texts of this form; each is the nearest one it has elsewhere. The send
    // button and the notices are the contact form's.
    //! The dialog button's own text.
    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("留言給女友"), QStringLiteral("留言给女友"));
    //! The gift form's message caption and prompt, also a message to the host.
    static inline const LANGModel L_MEMO = LANGModel(QStringLiteral("留言:"), QStringLiteral("留言:"));
    static inline const LANGModel L_PROMPT =
        LANGModel(QStringLiteral("您可在此留言給她"), QStringLiteral("您可在此留言给她"));

protected:
    QString aboutHost() const override { return Model::PUT_DATA; }
    //! The abuse report's return: into the room, the profile or the list the host was tapped in.
    void returnAfterSending() override;
};

// An action-bar button skin; the three names share one look.
import QtQuick

ActionBarButtonSkin {}

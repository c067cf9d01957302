import QtQuick
import Korvanta.UIKit

// The speaker volume slider inside an accordion.
ListItemSliderSpeakerVolume {
    objectName: "listItemAccordionSliderSpeakerVolume"
    style: ComponentStyle.ListItem.Accordion
}

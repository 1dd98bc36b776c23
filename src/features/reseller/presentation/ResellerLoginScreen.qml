import Tolvane

PlaceholderPage { heading: App.strings.accessPro }

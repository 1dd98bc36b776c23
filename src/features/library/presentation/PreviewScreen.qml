import Tolvane

PlaceholderPage { heading: App.strings.preview }

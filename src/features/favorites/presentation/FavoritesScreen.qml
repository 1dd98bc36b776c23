import Tolvane

PlaceholderPage { heading: App.strings.favorites }

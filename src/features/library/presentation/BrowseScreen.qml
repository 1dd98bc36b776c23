import Tolvane

PlaceholderPage { heading: App.strings.library }

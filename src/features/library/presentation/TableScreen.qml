import Tolvane

PlaceholderPage { heading: App.strings.tables }
